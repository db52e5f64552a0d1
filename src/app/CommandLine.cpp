/*
 * Turns the program's arguments into one object of settings, or into an error message or a request
 * such as the help, all driven by a single table of options. The table pairs an option's name with
 * its help text and a description of its value, whose read function checks the text and stores it;
 * the small factories ahead of the table build these descriptions. Parse looks an argument up,
 * lets the entry read its value, and once the line is through checks which options may stand
 * together. HelpText prints from the same table, so an entry added there is both understood and
 * shown. The limits in frames and in seconds stay apart until frameLimit joins them.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "app/AppIcon.h"
#include "engine/Engine.h"
#include "input/ControlSettings.h"

namespace {

using Action = CommandLine::Action;
using Value = CommandLine::Value;

// The whole of `text` as a number.
template <class Number>
bool ReadNumber(std::string_view text, Number& number) {
    // from_chars skips no blanks, takes no leading plus sign and stops at the first character that
    // does not fit. Comparing `end` with the end of the text is therefore what refuses "12abc",
    // which alone would read as 12. Empty text and numbers too large for the type come back as an
    // error status. For a double it also reads "nan" and "inf", so callers of that kind test for
    // them.
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    return status == std::errc() && end == text.data() + text.size();
}

// A field's type without its std::optional.
template <class Field>
struct Plain {
    using type = Field;
};
// Lets Whole serve both kinds of field. The seed is an optional, so its text is read as the number
// type inside it, while frames is a plain number and is read as itself.
template <class Field>
struct Plain<std::optional<Field>> {
    using type = Field;
};

// The option alone sets the field.
Value Flag(bool CommandLine::*field) {
    // The value's name stays empty, which is how Parse knows that the option takes no value. The
    // read captures a pointer to the member and not an object, because the table is built once and
    // then serves any CommandLine that Parse passes in.
    return {.read = [field](CommandLine& line, std::string_view) {
        line.*field = true;
        return true;
    }};
}

// The option asks for `action` instead of a game, whatever else the line says.
Value Answer(Action action) {
    // The `answers` mark makes Parse return as soon as this has been read, so none of the checks
    // between options can turn a request for help into an error.
    return {.read =
                [action](CommandLine& line, std::string_view) {
                    line.action = action;
                    return true;
                },
            .answers = true};
}

// Text that is not empty.
template <class Field>
Value Text(std::string name, Field CommandLine::*field, std::string needs) {
    // The `wanted` text is left out, so a refused value is reported with the `needs` text.
    // Assigning a std::string suits a plain string field and an optional one alike, which is why
    // the field's type is open.
    return {.name = std::move(name),
            .needs = std::move(needs),
            .read = [field](CommandLine& line, std::string_view text) {
                // Only text given as `--prefs=` or as an empty argument gets here empty. Refusing
                // it keeps an empty file name from counting as one that was given.
                if (text.empty()) return false;
                line.*field = std::string(text);
                return true;
            }};
}

// One of the names `known` knows.
template <class Field>
Value Choice(std::string name, Field CommandLine::*field, std::string wanted,
             bool (*known)(std::string_view)) {
    // The `needs` text is left empty, which changes what a missing argument does: Parse then goes
    // on with empty text instead of stopping, `known` refuses it, and the message lists the names
    // to choose from, followed by `not ""`.
    return {.name = std::move(name),
            .wanted = std::move(wanted),
            .read = [field, known](CommandLine& line, std::string_view text) {
                if (!known(text)) return false;
                line.*field = std::string(text);
                return true;
            }};
}

// A whole number from `min` to `max`.
template <class Field, class Number = typename Plain<Field>::type>
Value Whole(std::string name, Field CommandLine::*field, std::type_identity_t<Number> min,
            std::type_identity_t<Number> max, std::string needs, std::string wanted) {
    // The bounds have type_identity_t types so that the template's number type comes from the
    // field alone. Otherwise a literal such as 0 beside the seed's 64-bit maximum would give the
    // compiler two answers for one type.
    return {.name = std::move(name),
            .needs = std::move(needs),
            .wanted = std::move(wanted),
            .read = [field, min, max](CommandLine& line, std::string_view text) {
                Number number{};
                // Both bounds belong to the range: levels 0 and 7 pass and 8 does not. Text that
                // overflows the field's type already fails in ReadNumber, so no wrapped number
                // reaches the comparisons, and the field keeps its value when the text is refused.
                if (!ReadNumber(text, number) || number < min || number > max) return false;
                line.*field = number;
                return true;
            }};
}

// A number above 0, at most `max`.
Value Decimal(std::string name, double CommandLine::*field, double max, std::string needs,
              std::string wanted) {
    return {
        .name = std::move(name),
        .needs = std::move(needs),
        .wanted = std::move(wanted),
        .read = [field, max](CommandLine& line, std::string_view text) {
            double number = 0;
            // The finite test is needed for "nan", which ReadNumber accepts: both comparisons are
            // false for it, so it would pass as a number in range. Zero is refused too, and for
            // the seconds and the stop time Parse takes 0 to mean that the option was not given.
            if (!ReadNumber(text, number) || !std::isfinite(number) || number <= 0 || number > max)
                return false;
            line.*field = number;
            return true;
        }};
}

// `value`, which also asks for `action` instead of a game.
Value Asking(Action action, Value value) {
    // The old read is moved into the new function's capture before the assignment replaces it, so
    // the new one calls the old and not itself. Setting the action first does no harm when the
    // read fails, since Parse then overwrites it with Error. `answers` stays unset, so --icon-size
    // may follow --write-icon on the line.
    value.read = [action, read = std::move(value.read)](CommandLine& line, std::string_view text) {
        line.action = action;
        return read(line, text);
    };
    return value;
}

// An option of the league alone: checks the value and sets the league's settings.
Value LeagueValue(std::string option, std::string name, std::string needs, std::string wanted,
                  std::function<bool(league::Settings&, std::string_view)> read) {
    return {.name = std::move(name),
            .needs = std::move(needs),
            .wanted = std::move(wanted),
            .read = [option = std::move(option), read = std::move(read)](CommandLine& line,
                                                                         std::string_view text) {
                // Remembers the first league option met, so that Parse can name it if the line
                // turns out to have no --league. It cannot be refused here, because --league may
                // still come later on the line.
                if (line.leagueOption.empty()) line.leagueOption = option;
                return read(line.league, text);
            }};
}

// On or off.
std::optional<bool> Switch(std::string_view text, std::string_view on, std::string_view off) {
    // Three outcomes in one value: empty means that the word was not understood, while the `off`
    // word gives an optional that holds false. Callers must therefore ask whether it holds a value
    // and not read it as a plain bool. Words match exactly, upper and lower case included.
    if (text == on) return true;
    if (text == off) return false;
    return std::nullopt;
}

// Gives the preset lookup the shape of the plain function pointer that Choice takes.
bool IsPreset(std::string_view name) {
    return ControlSettings::PresetFromName(name).has_value();
}

// The option of this name, long or short; none if the table has none.
const CommandLine::Option* Find(std::string_view name) {
    // A plain walk through the table; names must match in full, so shortened ones are not found.
    // The pointer handed back stays good because the table is static and is not changed after it
    // is built.
    for (const CommandLine::Section& section : CommandLine::Options()) {
        for (const CommandLine::Option& option : section.options) {
            // Most options have no short name. Without the test for that, an empty argument would
            // equal the empty short name of the first entry and be taken for --scene.
            if (option.name == name || (!option.shortName.empty() && option.shortName == name))
                return &option;
        }
    }
    return nullptr;
}

// Used by both the error message and the help of --icon-size, so the two follow AppIcon's limits
// together; with its present ones the text is "16 to 1024".
std::string IconSizes() {
    return std::to_string(AppIcon::minSize) + " to " + std::to_string(AppIcon::maxSize);
}

}  // namespace

const std::vector<CommandLine::Section>& CommandLine::Options() {
    constexpr int noLimit = std::numeric_limits<int>::max();
    // Built at the first call and kept until the program ends, which the pointers from Find rely
    // on. Sections and options are printed in the order they have here. An entry is its name, its
    // value, its help and, where there is one, a short name at the end.
    static const std::vector<Section> sections = {
        {"Play",
         {
             {"--scene", Text("NAME", &CommandLine::scene, "a scene name"),
              "start in scene NAME (default \"MainMenu\"; also \"ClassicMode\", \"AIBattleMode\", "
              "\"Demo\", \"WindowTest\"; for developers \"ShapeMaker\")"},
             {"--controls",
              Choice("KEYS", &CommandLine::controls, "classic, modern or custom", IsPreset),
              "play with the classic keys (the default), the modern ones (held keys repeat, Down "
              "steps, Up/X and Z turn, C and V hold) or the custom ones of the options, for this "
              "run only"},
             {"--autoplay",
              Whole("LEVEL", &CommandLine::autoplay, 0, 7, "a computer level, 0 to 7",
                    "a computer level from 0 to 7"),
              "a computer player of LEVEL (0 to 7, as the battle menu's levels) plays the player's "
              "board"},
             {"--ai-level",
              Whole("LEVEL", &CommandLine::aiLevel, 0, 7, "a computer level, 0 to 7",
                    "a computer level from 0 to 7"),
              "the computer opponent plays at LEVEL instead of the stored level (records still go "
              "under the stored level)"},
             {"--prefs", Text("FILE", &CommandLine::prefs, "a file name"),
              "keep settings and records in FILE (an SQLite file); default the user's data "
              "folder, or memory only with --headless"},
         }},
        {"Headless runs and scripts",
         {
             {"--headless", Flag(&CommandLine::headless),
              "run without window or sound and print a JSON summary of the boards at the end "
              "(needs --frames or --seconds, a script that quits, or --until-over)"},
             {"--frames",
              Whole("N", &CommandLine::frames, 1, noLimit, "a number of frames",
                    "a whole number above 0"),
              "quit after N frames (30 frames a second)"},
             {"--seconds",
              Decimal("S", &CommandLine::seconds, maxSeconds, "a number of seconds",
                      "a number of seconds above 0 (at most 86400)"),
              "quit after S seconds of game time"},
             {"--until-over", Flag(&CommandLine::untilOver),
              "end the run when the match is over or, in a network match, a player has left "
              "(--frames and --seconds still end it sooner)"},
             {"--seed",
              Whole("N", &CommandLine::seed, 0, std::numeric_limits<std::uint64_t>::max(),
                    "a number", "a whole number from 0 to 18446744073709551615"),
              "seed the random source (a whole number), for repeatable games"},
             // The script's language, in lines of their own: its commands are not broken.
             {"--script", Text("FILE", &CommandLine::script, "a file name"),
              "scripted input, one command a line: \"FRAME key NAME\"\n"
              "(a press), \"FRAME down NAME\" and \"FRAME up NAME\" (held\n"
              "from one frame to another), \"FRAME click X Y\" (pixels\n"
              "from the top left), \"FRAME resize W H\",\n"
              "\"FRAME screenshot PATH\", \"FRAME quit\" and, as a test\n"
              "aid, \"FRAME test-fill ROW PATTERN\" (settles cells in a\n"
              "board row, PATTERN of 10 '#' or '.' from column 1).\n"
              "A game pad: \"FRAME pad attach\" and \"FRAME pad detach\"\n"
              "(plugged in and out), \"FRAME pad down|up|press BUTTON\"\n"
              "(A, B, X, Y, LB, RB, Start, Back; Up, Down, Left, Right\n"
              "of the D-pad), \"FRAME pad axis AXIS VALUE\" (LEFTX,\n"
              "LEFTY, RIGHTX, RIGHTY, TRIGGERLEFT, TRIGGERRIGHT; -32768\n"
              "to 32767); \"FRAME pad 2 attach\" and so on, pads 1 to 4.\n"
              "With the window they are SDL virtual pads, whose events\n"
              "come as a real pad's; with --headless they go straight\n"
              "to the game's pad input. The window then runs as fast as\n"
              "it can, not in real time (a network battle still keeps\n"
              "to real time)"},
             {"--screenshot", Text("FILE", &CommandLine::screenshot, "a file name"),
              "save a PNG picture of the window after the last frame"},
         }},
        {"Computer league",
         {
             {"--league",
              {.read =
                   [](CommandLine& line, std::string_view) {
                       // Written out instead of using Answer, because that would end the parsing
                       // at once: the league's own options may come after --league and must still
                       // be read.
                       line.action = Action::League;
                       return true;
                   }},
              "play the computer levels against each other headless, every pair of levels "
              "--games games, each seed (from --seed on, default 1) from both boards, and write "
              "games.csv, summary.json, summary.md and the chart league.png into the --out "
              "folder; the summary is printed and the progress shown on standard error; Ctrl+C "
              "stops early, keeps the games finished and ends with status 130"},
             {"--levels",
              LeagueValue("--levels", "LIST", "a list of levels",
                          "levels from 0 to 7 such as 0-7 or 5,3,1",
                          [](league::Settings& s, std::string_view text) {
                              const auto levels = league::ParseLevels(text);
                              // The setting is replaced only when the text was understood;
                              // otherwise the default stays and the return value makes Parse
                              // report the option.
                              if (levels) s.levels = *levels;
                              return levels.has_value();
                          }),
              "with --league: the levels that play, at least two of 0 to 7, in the order of the "
              "report (default 0-7; neighbours in the list are compared)"},
             {"--games",
              LeagueValue(
                  "--games", "N", "a number of games", "an even number of games from 2 to 10000",
                  [](league::Settings& s, std::string_view text) {
                      int games = 0;
                      // An odd number is refused because a seed is played from both boards, two
                      // games for each: 20 games are 10 seeds, while 21 would leave one seed
                      // played from one side only.
                      if (!ReadNumber(text, games) || games < 2 || games > 10000 || games % 2 != 0)
                          return false;
                      s.gamesPerPair = games;
                      return true;
                  }),
              "with --league: games each pair of levels plays, an even number (default 20)"},
             {"--threads",
              LeagueValue("--threads", "T", "a number of threads",
                          "a number of threads from 1 to 1024",
                          [](league::Settings& s, std::string_view text) {
                              int threads = 0;
                              if (!ReadNumber(text, threads) || threads < 1 || threads > 1024)
                                  return false;
                              s.threads = threads;
                              return true;
                          }),
              "with --league: games played at once, each on an engine of its own (default the "
              "cores less one); the results are the same on any number"},
             {"--max-seconds",
              LeagueValue("--max-seconds", "S", "a number of seconds",
                          "a number of seconds above 0 (at most 86400)",
                          [](league::Settings& s, std::string_view text) {
                              double seconds = 0;
                              // The same test as in Decimal, "nan" included. It is written again
                              // because Decimal can only point at a field of CommandLine itself,
                              // and this value belongs to the league's settings inside it.
                              if (!ReadNumber(text, seconds) || !std::isfinite(seconds) ||
                                  seconds <= 0 || seconds > 86400)
                                  return false;
                              s.maxSeconds = seconds;
                              return true;
                          }),
              "with --league: a game that lasts S seconds of game time ends as a draw (default "
              "1800)"},
             {"--out",
              LeagueValue("--out", "FOLDER", "a folder name", "",
                          [](league::Settings& s, std::string_view text) {
                              // This option has an empty `wanted` text, so the refusal of `--out=`
                              // reads "option --out needs a folder name".
                              if (text.empty()) return false;
                              s.out = std::string(text);
                              return true;
                          }),
              "with --league: the folder of the report (default \"league\", made if need be)"},
             {"--items",
              LeagueValue("--items", "RATE", "normal, more, few or none",
                          "normal, more, few or none",
                          [](league::Settings& s, std::string_view text) {
                              const auto rate = league::ItemRateFromName(text);
                              if (rate) s.itemRate = *rate;
                              return rate.has_value();
                          }),
              "with --league: how often item blocks come: normal (the default), more, few or "
              "none"},
             {"--attacks",
              LeagueValue("--attacks", "ON", "on or off", "on or off",
                          [](league::Settings& s, std::string_view text) {
                              // `on` is the optional, not the switch: the condition is true for
                              // "off" as well, and false is then stored. Testing the bool here
                              // would make it impossible to turn the attacks off. The block set
                              // and the sequences below work the same way.
                              const auto on = Switch(text, "on", "off");
                              if (on) s.attacks = *on;
                              return on.has_value();
                          }),
              "with --league: whether the boards attack each other (default on)"},
             {"--blocks",
              LeagueValue("--blocks", "SET", "complex or simple", "complex or simple",
                          [](league::Settings& s, std::string_view text) {
                              const auto complex = Switch(text, "complex", "simple");
                              if (complex) s.complexBlocks = *complex;
                              return complex.has_value();
                          }),
              "with --league: the block set (default complex)"},
             {"--sequences",
              LeagueValue("--sequences", "KIND", "different or shared", "different or shared",
                          [](league::Settings& s, std::string_view text) {
                              const auto different = Switch(text, "different", "shared");
                              if (different) s.differentSequences = *different;
                              return different.has_value();
                          }),
              "with --league: a block sequence for each board, or one for both (default "
              "different)"},
             {"--speed",
              LeagueValue("--speed", "SPEED", "a speed", "normal, high, higher, no-fall or low",
                          [](league::Settings& s, std::string_view text) {
                              const auto speed = league::GameSpeedFromName(text);
                              if (speed) s.gameSpeed = *speed;
                              return speed.has_value();
                          }),
              "with --league: the boards' speed: normal (the default), high, higher, no-fall or "
              "low"},
         }},
        {"Replays",
         {
             {"--record", Text("FILE", &CommandLine::record, "a file name"),
              "write the replay of this run's game to FILE (a run in the window records every game "
              "in the replays folder beside the settings anyway; a headless one only with this)"},
             {"--replay", Text("FILE", &CommandLine::replay, "a file name"),
              "play the replay FILE in the window (Space pauses, 1 to 4 set the speed, Right "
              "steps a paused replay, R starts it again, Escape leaves); with --headless, check it "
              "at full speed and print what was played, failing when it does not play as "
              "recorded"},
         }},
        {"Network battle",
         {
             {"--host", Flag(&CommandLine::host),
              "start in the network lobby, hosting a battle for two"},
             {"--join", Text("ADDRESS", &CommandLine::join, "an address"),
              "start in the network lobby, joining the battle at ADDRESS (ws://ADDRESS:PORT "
              "joins over the host's WebSocket link, as a browser's page does)"},
             {"--join-first", Flag(&CommandLine::joinFirst),
              "start in the network lobby, joining the first battle found (with --autoplay a "
              "computer plays this device's board)"},
             {"--serve", Flag(&CommandLine::serve),
              "with --headless: serve battles with no player of this device's own, announced and "
              "listening on both links as a host's; the first two joiners play, each match's "
              "summary is printed as it ends, and the next two are waited for"},
             {"--matches",
              Whole("N", &CommandLine::matches, 1, 1000000, "a number of matches",
                    "a number of matches from 1 to 1000000"),
              "with --serve: stop after N matches (default: serve until ended, or --seconds)"},
             {"--broadcast",
              Text("ADDR", &CommandLine::broadcast, "an address, e.g. 127.255.255.255"),
              "announce and look for battles at ADDR instead of the local network's broadcast "
              "(127.255.255.255 keeps to this machine; a loopback address also keeps the game's "
              "server to loopback)"},
             {"--broadcast-port",
              Whole("N", &CommandLine::broadcastPort, 1, 65535, "a port number",
                    "a port number from 1 to 65535"),
              "the discovery port (default 21319)"},
             {"--net-port",
              Whole("N", &CommandLine::netPort, 1, 65535, "a port number",
                    "a port number from 1 to 65535"),
              "the lobby and game port (default 21320)"},
             {"--web-port",
              Whole("N", &CommandLine::webPort, 1, 65535, "a port number",
                    "a port number from 1 to 65535"),
              "a host also serves the game's web page, and the WebSocket link that the page "
              "joins over, on TCP port N (default 8642): phones and browsers join by opening "
              "http://ADDRESS:N/"},
             {"--no-web", Flag(&CommandLine::noWeb),
              "a host serves neither the web page nor its WebSocket link"},
             {"--net-speed",
              Decimal("F", &CommandLine::networkSpeed, 100, "a factor",
                      "a factor above 0 (at most 100)"),
              "a headless run on the network keeps to F times real time (default 1)"},
             {"--stop-at",
              Decimal("S", &CommandLine::stopAt, maxSeconds, "a number of seconds",
                      "a number of seconds above 0 (at most 86400)"),
              "in a network match, this device's board stops after S seconds of game time (from "
              "the start of the run) as at the end of a match, and the run ends once the last "
              "messages are in (to compare both devices' boards when no board has topped out)"},
         }},
        {"Developers",
         {
             {"--capture", Flag(&CommandLine::capture),
              "developer picture makers: \"c\" saves the screen as a store picture (i6+0.png, "
              "...), \"s\" the main camera's view with a transparent background (Capture-0.png, "
              "...), \"q\" restarts their numbering"},
             {"--timing", Flag(&CommandLine::timing),
              "print the CPU time per frame (median, 99th percentile) at the end; the window runs "
              "as fast as it can, not in real time (a network battle still keeps to real time)"},
         }},
        {"Help and installing",
         {
             {"--help", Answer(Action::Help), "show this help and quit", "-h"},
             {"--version", Answer(Action::Version), "show the version and quit"},
             {"--write-icon",
              Asking(Action::WriteIcon, Text("FILE", &CommandLine::iconFile, "a file name")),
              "write the program's icon as a PNG picture and quit"},
             {"--icon-size",
              Whole("N", &CommandLine::iconSize, AppIcon::minSize, AppIcon::maxSize,
                    "a number of pixels", "a number of pixels from " + IconSizes()),
              "with --write-icon: the icon's width and height in pixels (" + IconSizes() +
                  ", default " + std::to_string(AppIcon::size) + ")"},
             {"--data-folder", Answer(Action::DataFolder),
              "show the folder the game reads its data from and quit"},
         }},
    };
    return sections;
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    // Starts at 1 to leave out the program's name. The views point into argv, which must last
    // until the call returns; text options copy what they keep into strings of their own.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Parse(arguments);
}

// Goes through the line once and stores values as they come, so of a repeated option the last one
// counts: `--frames 10 --frames 20` gives 20. It stops at the first mistake and reports that one
// alone.
CommandLine CommandLine::Parse(const std::vector<std::string_view>& arguments) {
    CommandLine result;
    // Returns a copy of the result, so that a check can fail in one statement. The copy still
    // holds what was read before the mistake; callers must look at the action before they use any
    // other field.
    auto fail = [&result](std::string message) {
        result.action = Action::Error;
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::string_view name = argument;
        // An optional view keeps "no value" apart from "an empty value". `--prefs=` holds an empty
        // one, so the next argument is not taken in its place.
        std::optional<std::string_view> given;  // after '=' or the next argument
        // Only the first '=' splits, so a value may contain more of them: `--out=a=b` is --out
        // with "a=b". A short name is not split; `-h=1` is looked up whole and is unknown.
        if (std::size_t eq = argument.find('=');
            argument.starts_with("--") && eq != argument.npos) {
            name = argument.substr(0, eq);
            given = argument.substr(eq + 1);
        }
        const Option* option = Find(name);
        if (!option) return fail("unknown argument \"" + std::string(argument) + "\"");
        const Value& value = option->value;
        const std::string needs = "option " + option->name + " needs ";
        // An option without a value's name is a flag. `--headless=1` is refused here and not
        // quietly accepted, and a flag never takes the argument after it.
        if (value.name.empty()) {
            if (given) return fail("option " + option->name + " takes no value");
        } else if (!given) {
            if (i + 1 < arguments.size()) {
                // The next argument is taken as it stands, whatever it begins with, so `--seed -5`
                // gets to the number check and is refused there. Moving `i` on keeps the loop from
                // reading the value again as an option.
                given = arguments[++i];
            } else if (!value.needs.empty()) {
                return fail(needs + value.needs);
            }
        }
        const std::string text(given.value_or(""));
        // A read that returns false gets the fullest message its entry allows. `--autoplay=9`
        // gives: option --autoplay needs a computer level from 0 to 7, not "9". Without a `wanted`
        // text the shorter `needs` is used and the value is not repeated.
        if (!value.read(result, text)) {
            if (value.wanted.empty()) return fail(needs + value.needs);
            return fail(needs + value.wanted + ", not \"" + text + "\"");
        }
        // Arguments after this one are not looked at, while those before it have already been
        // read: `--help --nonsense` shows the help, but `--nonsense --help` is an error.
        if (value.answers) return result;
    }
    // Writing the icon plays nothing, so the game's options beside it change nothing.
    if (result.action == Action::WriteIcon) return result;
    // Has to come after the return for WriteIcon: from here on the action is another one, and a
    // size would have no icon to apply to.
    if (result.iconSize) return fail("option --icon-size goes with --write-icon");
    // Comes before the checks on single runs and returns by itself, so a league needs neither
    // --headless nor --frames or --seconds to say when it ends.
    if (result.action == Action::League) {
        // The league plays games of its own, headless: nothing of a single run goes with it.
        const std::pair<bool, const char*> single[] = {
            {result.startsNetwork(), "--host, --join, --join-first or --serve"},
            {!result.replay.empty() || result.record.has_value(), "--replay or --record"},
            {!result.script.empty() || !result.screenshot.empty(), "--script or --screenshot"},
            {result.capture || result.timing, "--capture or --timing"},
            {result.autoplay || result.aiLevel, "--autoplay or --ai-level (see --levels)"},
            {result.frames > 0 || result.seconds > 0, "--frames or --seconds (see --max-seconds)"},
        };
        // The first row that applies gives the message, so a line with several clashes learns of
        // them one at a time, in the table's order.
        for (const auto& [given, names] : single) {
            if (given) return fail(std::string("option --league cannot be used with ") + names);
        }
        // --seed is shared with single runs and is stored outside the league's settings, so it has
        // to be carried over here. Without it the league keeps its own default.
        if (result.seed) result.league.seed = *result.seed;
        return result;
    }
    // Reached only when the action is not the league, so a remembered option is out of place. The
    // first one on the line is named: `--games 4 --levels 0-3` complains about --games.
    if (!result.leagueOption.empty()) {
        return fail("option " + result.leagueOption + " goes with --league");
    }
    // Adds up how many ways into a network battle were given; none or one is fine. --host with
    // --join-first makes 2 and is refused, as no rule says which of them would win.
    if (int(result.host) + int(result.join.has_value()) + int(result.joinFirst) +
            int(result.serve) >
        1) {
        return fail("options --host, --join, --join-first and --serve exclude each other");
    }
    if (result.serve && !result.headless) {
        return fail("option --serve runs without a window; it needs --headless");
    }
    // 0 stands for "not given" here, which works because the table accepts nothing below 1 for
    // --matches.
    if (result.matches > 0 && !result.serve) {
        return fail("option --matches goes with --serve");
    }
    // A server alone has no board of its own to play, stop or end a run with.
    if (result.serve && (result.autoplay || result.stopAt > 0 || result.untilOver)) {
        return fail(
            "option --serve plays no board of its own; it cannot be used with --autoplay, "
            "--stop-at or --until-over (see --matches)");
    }
    if (result.noWeb && result.webPort) {
        return fail("options --web-port and --no-web exclude each other");
    }
    if (result.headless && !result.screenshot.empty()) {
        return fail("option --screenshot needs the window; it cannot be used with --headless");
    }
    // A replay brings its game with it, so it can neither join another one nor be recorded anew.
    // --headless is not in the list: together with --replay it is the mode that checks a
    // recording.
    if (!result.replay.empty() && (result.startsNetwork() || result.record)) {
        return fail(
            "option --replay plays a recorded game; it cannot be used with --record, "
            "--host, --join, --join-first or --serve");
    }
    // Without a window nobody can close the run, so something on the line must end it. A script
    // counts by its mere presence: the file is not opened here, and nothing tests whether it has a
    // quit command. --serve counts too, although without --matches or --seconds it serves until it
    // is ended from outside.
    if (result.headless && result.frames == 0 && result.seconds == 0 && result.script.empty() &&
        !result.untilOver && result.replay.empty() && result.stopAt == 0 && !result.serve) {
        return fail(
            "option --headless needs --frames, --seconds or --script (or --until-over, "
            "--stop-at or --replay), to know when to end");
    }
    // In the window a match may be joined from the menus; a headless run must start one.
    if (result.stopAt > 0 && result.headless && !result.startsNetwork()) {
        return fail(
            "option --stop-at is for a network run (with --headless, --host, --join or "
            "--join-first)");
    }
    if (result.headless && result.capture) {
        return fail("option --capture needs the window; it cannot be used with --headless");
    }
    if (result.headless && result.timing) {
        return fail("option --timing measures the window; it cannot be used with --headless");
    }
    // Only the form of the line has been checked. Scene names, file names and addresses are known
    // not to be empty and no more, so the code that uses them still meets ones that do not exist.
    return result;
}

// The shorter of the two limits, in frames; 0 means that the run has no limit. With --frames 100
// and a time that comes to 60 frames, the result is 60.
int CommandLine::frameLimit() const {
    int limit = frames;
    if (seconds > 0) {
        // Whole frames, with the same tolerance as the game's own waits.
        const int bySeconds = std::max(1, engine::FramesFor(seconds));
        // 0 must not take part in the minimum: with --seconds alone, min(0, 60) would be 0 and the
        // limit would be lost.
        limit = limit > 0 ? std::min(limit, bySeconds) : bySeconds;
    }
    return limit;
}

namespace {

constexpr std::size_t helpWidth = 80;

// One entry of the help: `head`, shorter than `column`, then `text` from `column` on, its words
// wrapped at the help's width; a '\n' in `text` breaks the line there.
void AddEntry(std::string& help, std::string_view head, std::string_view text, std::size_t column) {
    std::string line(head);
    // Fills the head up with blanks to where the text starts. A head longer than `column` would be
    // cut off here, so callers must work the column out from their longest head first.
    line.resize(column, ' ');
    auto next = [&] {
        help += line + '\n';
        line.assign(column, ' ');
    };
    // `start` may equal the text's size, where substr is still valid and gives an empty word. The
    // min turns "not found" into the size, so the next `start` lies past the end and the loop
    // stops. Blanks in a row give empty words, which are skipped, so they shrink to one.
    for (std::size_t start = 0, end = 0; start <= text.size(); start = end + 1) {
        end = std::min(text.find_first_of(" \n", start), text.size());
        if (const std::string_view word = text.substr(start, end - start); !word.empty()) {
            // A line longer than `column` already holds a word, and only then may it wrap or need
            // a blank. So a word too long for the width stands alone on its line, with no empty
            // line before it. At 75 characters a word of 4 still fits, 75 + 1 + 4 being exactly
            // 80, and one of 5 starts a new line.
            if (line.size() > column && line.size() + 1 + word.size() > helpWidth) next();
            if (line.size() > column) line += ' ';
            line += word;
        }
        // Comes after the word has been added, so the break falls behind it. The size has to be
        // tested first, because `end` may lie one past the last character.
        if (end < text.size() && text[end] == '\n') next();
    }
    // `next` writes only lines that are followed by another, so the last one is written here. An
    // entry without text still shows its head this way.
    help += line + '\n';
}

// Serves both for measuring and for printing, so the column always fits what is shown. Results
// look like "  -h, --help" and "  --scene NAME".
std::string OptionHead(const CommandLine::Option& option) {
    std::string head = "  ";
    if (!option.shortName.empty()) head += option.shortName + ", ";
    head += option.name;
    if (!option.value.name.empty()) head += " " + option.value.name;
    return head;
}

}  // namespace

std::string CommandLine::HelpText() {
    std::string help = "Usage: tessilo [options]\n\n";
    // An empty head and column 0 turn the entry into a plain paragraph, wrapped over the whole
    // width.
    AddEntry(help, "",
             "Tessilo, a falling-block puzzle game. Arrow keys move and drop, Up turns, Space "
             "drops, 1 and 2 hold, Escape or P pauses. A game pad plays too: the D-pad or the "
             "left stick moves and steps down, A and B turn, Y or up drops, LB and RB hold, Start "
             "pauses, Back is the back key; unplugging it pauses the game. Pads that SDL does not "
             "know are described in a gamecontrollerdb.txt in the data folder or in "
             "$XDG_CONFIG_HOME/tessilo/ (else ~/.config/tessilo/), whose mappings win.",
             0);
    // The texts start in one column, two spaces after the longest head.
    std::size_t column = 0;
    // A pass of its own, since the column must be known before the first entry is printed. The
    // longest head is now "  --broadcast-port N" with 20 characters, so texts start after 22 and
    // have 58 for a line. A longer head narrows all the texts, and the lines of --script that are
    // broken by hand could then wrap once more.
    for (const Section& section : Options()) {
        for (const Option& option : section.options)
            column = std::max(column, OptionHead(option).size() + 2);
    }
    for (const Section& section : Options()) {
        help += "\n" + section.title + ":\n";
        for (const Option& option : section.options)
            AddEntry(help, OptionHead(option), option.help, column);
    }
    // Read by the program's parts themselves, not from the command line.
    const std::pair<std::string, std::string_view> environment[] = {
        {"  TESSILO_RENDERER=software",
         "draw with SDL's software renderer (for example under Xvfb)"},
        {"  TESSILO_RENDERER=accelerated",
         "keep OpenGL even where it draws in software (llvmpipe and the like), which is "
         "otherwise left for SDL's software renderer"},
        {"  TESSILO_BROADCAST_ADDRESS", "as --broadcast"},
    };
    // The environment's names get a column of their own. Without the reset the options' column
    // would be the least it could be, however short these names were. The longest, with the
    // accelerated renderer, has 30 characters, so the texts start after 32.
    column = 0;
    for (const auto& [head, text] : environment)
        column = std::max(column, head.size() + 2);
    help += "\nEnvironment:\n";
    for (const auto& [head, text] : environment)
        AddEntry(help, head, text, column);
    return help;
}
