/*
 * Fills the menu's buttons from the replay library and plays the replay of the one chosen. A
 * refresh rebuilds the captions and the stored paths together, and choosing works from those paths
 * without listing the folder again. The chosen file is loaded and checked at once, but played only
 * after the frame has ended. A refusal at either point shows the same short note in the panel,
 * while the detailed reason goes to the diagnostics.
 */
#include "recording/ReplaysMenu.h"

#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayPlayer.h"
#include "replay/ReplayFile.h"
#include "settings/LanguageFont.h"

namespace {

// "2026-12-24T21:30:05Z" as the player's clock shows it: "2026-12-24 22:30".
std::string LocalTime(const std::string& utc) {
    // Zeroed first, since get_time sets only the fields its format names.
    std::tm parsed{};
    std::istringstream in(utc);
    in >> std::get_time(&parsed, "%Y-%m-%dT%H:%M:%S");
    // A date that does not parse is shown as it was written.
    if (in.fail()) return utc;
    // timegm reads the fields as UTC; mktime would take them for local time, and the conversion
    // below would then shift nothing.
    const std::time_t when = timegm(&parsed);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// A player's name cut to what fits beside the scores, whole characters kept.
std::string Shortened(const std::string& name) {
    constexpr std::size_t shown = 10;
    std::size_t characters = 0, at = 0;
    for (; at < name.size(); ++at) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx; skipping them
        // counts characters, not bytes.
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        // Compared before it is counted: at the eleventh character the count is 10 and the cut
        // falls before its first byte. A name of exactly ten characters comes back whole, without
        // the ellipsis.
        if (characters++ == shown) return name.substr(0, at) + "…";
    }
    return name;
}

// Any mode but the two named here, an empty one included, gets the last key.
const char* ModeKey(const std::string& mode) {
    if (mode == "ClassicMode") return "k_classicMode";
    if (mode == "AIBattleMode") return "k_battleMode";
    return "k_pvpMode";
}

}  // namespace

std::string ReplaysMenu::Describe(const nlohmann::json& header, engine::Localization& texts) {
    std::string error;
    const std::optional<replay::HeaderFields> fields = replay::HeaderFields::Read(header, error);
    // The player would refuse it: the list says so before it is chosen.
    if (!fields) {
        // The header was refused, yet its date may still be good and tells the player which game
        // it was.
        const auto date = header.is_object() ? header.find("date") : header.end();
        return (date != header.end() && date->is_string() ? LocalTime(*date) : std::string()) +
               "\n" + texts.Get("k_replayUnplayable");
    }
    std::string text = LocalTime(fields->date) + "\n" + texts.Get(ModeKey(fields->mode));
    const nlohmann::json& boards = fields->boards;
    const nlohmann::json& players = fields->players;
    // A network match's players by name, beside their scores: "Ann 120 : 80 Bo".
    auto name = [&](std::size_t i) -> std::string {
        if (i >= players.size() || !players[i].is_string()) return "";
        return Shortened(players[i].get<std::string>());
    };
    std::string scores;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        if (!boards[i].is_object()) continue;
        // A missing score becomes null here and is shown as 0, like one that is not a whole
        // number.
        const nlohmann::json score = boards[i].value("score", nlohmann::json());
        std::string part = std::to_string(score.is_number_integer() ? score.get<long long>() : 0);
        if (const std::string who = name(i); !who.empty())
            part = scores.empty() ? who + " " + part : part + " " + who;
        scores += (scores.empty() ? "" : " : ") + part;
    }
    if (!scores.empty()) text += " · " + scores;
    return text;
}

void ReplaysMenu::OnEnable() {
    Refresh();
}

void ReplaysMenu::Refresh() {
    files_.clear();
    std::vector<ReplayLibrary::Entry> replays = ReplayLibrary::share(engine()).List();
    engine::Localization& texts = engine().localization();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        engine::Node* entry = entries[i];
        if (!entry) continue;
        const bool shown = i < replays.size();
        entry->SetActive(shown);
        if (!shown) continue;
        files_.push_back(replays[i].file);
        if (engine::Node* caption = entry->Find("Text"); caption && caption->text) {
            caption->text->text = Describe(replays[i].header, texts);
            caption->text->font = LanguageFont(engine());
        }
    }
    if (note && note->text) {
        // The empty text also clears what an earlier refused choice left in the note.
        note->text->text = replays.empty() ? texts.Get("k_replaysNone") : "";
        note->text->font = LanguageFont(engine());
    }
}

void ReplaysMenu::Choose(std::size_t entry) {
    if (entry >= files_.size()) return;
    const std::filesystem::path file = files_[entry];
    std::string error;
    std::optional<replay::Replay> replay = replay::ReplayFile::Load(file, error);
    if (!replay) {
        SayUnplayable(file, error);
        return;
    }
    // The menu may be gone when the callback runs, so it is held by a Ref that is asked again, and
    // the engine by a pointer of its own.
    engine::Engine* e = &engine();
    engine::Ref<ReplaysMenu> menu(this);
    // Playing loads the replay's scene at once, which must not happen inside this frame.
    e->AfterFrame([e, menu, file, replay = std::move(*replay)]() mutable {
        std::string refused;
        if (ReplayPlayer::Play(*e, std::move(replay), refused)) return;
        if (ReplaysMenu* still = menu.get()) still->SayUnplayable(file, refused);
    });
}

void ReplaysMenu::SayUnplayable(const std::filesystem::path& file, const std::string& error) {
    engine().diagnostics() << "tessilo: " << file.string() << ": " << error << "\n";
    if (note && note->text) note->text->text = engine().localization().Get("k_replayUnplayable");
}
