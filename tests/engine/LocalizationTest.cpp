/*
 * Checks the language tables in two ways. One fixture loads the real tables and holds them against
 * each other, against a list of keys, against the script each language is written in and against
 * the keys quoted in the sources, which a small lexer picks out. The other writes tables of its
 * own, good and broken, to a temporary folder and checks loading, fallback, look-up and the choice
 * of language. Both give the Localization a string stream as its log, so a test can count the
 * reports line by line.
 */
#include "engine/Localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Localization;

fs::path SourceDir() {
    return fs::path(TESSILO_TEST_SOURCE_DIR);
}

// TESSILO_ASSETS wins over the source tree when it is set. The null check comes first because an
// unset variable gives no string to look at; an empty one counts as unset.
fs::path LanguageFolder() {
    const char* assets = std::getenv("TESSILO_ASSETS");
    const fs::path root =
        assets != nullptr && *assets != '\0' ? fs::path(assets) : SourceDir() / "assets";
    return root / "lang";
}

int LineCount(const std::ostringstream& out) {
    const std::string text = out.str();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Code points of a UTF-8 text, or nullopt when the bytes are not well-formed UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) in the lead's place, or a byte from 0xF8 up,
            // starts no character.
            return std::nullopt;
        }
        // i + extra is the index of the character's last byte, so a text that ends in
        // mid-character is refused before the loop below reads past its end.
        if (i + extra >= text.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Appends six bits per byte. 个 is E4 B8 AA: the lead leaves 4, then 4 * 64 + 0x38 =
            // 0x138, then 0x138 * 64 + 0x2A = 0x4E2A.
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}

// Covers ideographs: the unified block, extension A, the compatibility forms and the range from
// 0x20000. Punctuation such as U+3002 and full-width Latin letters lie outside, so a text made up
// of those does not count as Chinese.
bool IsCjk(char32_t point) {
    return (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0x3400 && point <= 0x4DBF) ||
           (point >= 0xF900 && point <= 0xFAFF) || (point >= 0x20000 && point <= 0x2FA1F);
}

bool HasAsciiLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Texts that are the same in every table: each language is named in its own script, so that a
// player who cannot read the current language still finds theirs.
constexpr std::array<std::string_view, 3> fixedKeys = {"k_english", "k_chineseT", "k_chineseS"};

bool IsFixed(std::string_view key) {
    return std::find(fixedKeys.begin(), fixedKeys.end(), key) != fixedKeys.end();
}

// Characters of which exactly one form belongs to each script, as they occur in this game's
// texts: {Traditional, Simplified}. A Simplified form in the Traditional table (or the other
// way round) is a slip of the input method.
constexpr std::pair<std::string_view, std::string_view> scriptPairs[] = {
    {"個", "个"}, {"們", "们"}, {"這", "这"}, {"數", "数"}, {"戲", "戏"}, {"對", "对"},
    {"戰", "战"}, {"機", "机"}, {"腦", "脑"}, {"電", "电"}, {"開", "开"}, {"關", "关"},
    {"擊", "击"}, {"塊", "块"}, {"簡", "简"}, {"雜", "杂"}, {"複", "复"}, {"選", "选"},
    {"單", "单"}, {"設", "设"}, {"網", "网"}, {"絡", "络"}, {"連", "连"}, {"線", "线"},
    {"備", "备"}, {"級", "级"}, {"師", "师"}, {"極", "极"}, {"敗", "败"}, {"勝", "胜"},
    {"較", "较"}, {"無", "无"}, {"聲", "声"}, {"語", "语"}, {"試", "试"}, {"啟", "启"},
    {"動", "动"}, {"滿", "满"}, {"間", "间"}, {"點", "点"}, {"結", "结"}, {"給", "给"},
    {"為", "为"}, {"繼", "继"}, {"續", "续"}, {"暫", "暂"}, {"遊", "游"}, {"順", "顺"},
    {"請", "请"}, {"嗎", "吗"}, {"區", "区"}, {"離", "离"}, {"確", "确"}, {"尋", "寻"},
    {"評", "评"}, {"發", "发"}, {"進", "进"},
};

// The keys that the game's screens are built to show; code that picks keys from tables of
// option values may assemble them where a literal scan cannot see them.
constexpr std::string_view gameKeys[] = {
    "k_aiNormal",     "k_aiLittleFast",   "k_aiFast",
    "k_aiMaster",     "k_aiSuperman",     "k_aiGod",
    "k_aiVerySlow",   "k_aiSlow",         "k_attackOn",
    "k_attackOff",    "k_sequenceDiff",   "k_sequenceSame",
    "k_complexBlock", "k_simpleBlock",    "k_soundOn",
    "k_soundOff",     "k_simpleControl",  "k_complexControl",
    "k_hasItem",      "k_moreItem",       "k_noItem",
    "k_fewItem",      "k_speedNormal",    "k_speedHigh",
    "k_speedHigher",  "k_speedNo",        "k_speedLow",
    "k_nextLabel",    "k_holdLabel",      "k_lineLabel",
    "k_scoreLabel",   "k_ready",          "k_go",
    "k_speedup",      "k_connectionLost", "k_areyouready",
    "k_startBattle",
};

// text holds what stands between the quotes, with escapes not decoded; offset is the place of the
// opening quote in the whole source, from which the key scan works out the line.
struct Literal {
    std::string text;
    std::size_t offset = 0;
};

bool IsIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The string literals of C++ source text. Just enough of a lexer that keys quoted in comments,
// a '"' character literal, digit separators (1'000) and raw strings do not mislead it.
std::vector<Literal> StringLiterals(std::string_view code) {
    std::vector<Literal> literals;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        // Comments are handled before quotes, so a quote inside one opens no literal. i stops at
        // the newline; if there is none, the comment runs to the end of the code.
        if (c == '/' && code.substr(i, 2) == "//") {
            i = code.find('\n', i);
            if (i == std::string_view::npos) break;
            continue;
        }
        if (c == '/' && code.substr(i, 2) == "/*") {
            i = code.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
            continue;
        }
        if (c != '"' && c != '\'') {
            ++i;
            continue;
        }
        std::size_t start = i;
        // Walks back over the identifier characters just before the quote, such as "1" in 1'000 or
        // "u8R" before a raw string. They tell the cases below apart.
        while (start > 0 && IsIdentifierChar(code[start - 1]))
            --start;
        const std::string_view prefix = code.substr(start, i - start);
        // Before a digit separator the run starts with a digit: in 1'000'000 the runs are "1" and
        // "000". A character literal such as L'a' has a letter there or nothing at all, and goes
        // on to be read as a literal.
        if (c == '\'' && !prefix.empty() && prefix.front() >= '0' && prefix.front() <= '9') {
            ++i;  // a digit separator
            continue;
        }
        if (c == '"' && (prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" ||
                         prefix == "LR")) {
            const std::size_t open = code.find('(', i);
            if (open == std::string_view::npos) break;
            // A raw string ends at its own delimiter: for R"x(k_raw)x" the part between quote and
            // parenthesis is x, so the end to look for is )x" and quotes or backslashes inside do
            // not matter.
            std::string close(1, ')');
            close.append(code.substr(i + 1, open - i - 1)).push_back('"');
            const std::size_t end = code.find(close, open);
            if (end == std::string_view::npos) break;
            literals.push_back({std::string(code.substr(open + 1, end - open - 1)), i});
            i = end + close.size();
            continue;
        }
        std::size_t j = i + 1;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal. A newline does, which keeps a stray quote from swallowing the lines after it.
        while (j < code.size() && code[j] != c && code[j] != '\n')
            j += code[j] == '\\' ? 2 : 1;
        // Character literals are stepped over but not kept; otherwise the quote inside '"' would
        // seem to open a string.
        if (c == '"') literals.push_back({std::string(code.substr(i + 1, j - i - 1)), i});
        i = j + 1;
    }
    return literals;
}

// The whole text must match, so "k_" alone, to which code may add an ending, is no key, nor is a
// sentence that quotes one. The regex is built once, on the first call.
bool IsKey(std::string_view text) {
    static const std::regex key("k_[A-Za-z0-9_]+");
    return std::regex_match(text.begin(), text.end(), key);
}

// A folder of its own per test, removed afterwards.
class LocalizationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep runs side by side apart; a folder left by an
        // earlier process with the same number is cleared first.
        folder_ = fs::temp_directory_path() /
                  ("tessilo-localization-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void Write(std::string_view language, std::string_view content) {
        std::ofstream(folder_ / (std::string(language) + ".json"), std::ios::binary) << content;
    }
    void WriteGoodTables() {
        Write("English", R"({"k_a": "Apple", "k_b": "Banana"})");
        Write("Chinese-T", R"({"k_a": "蘋果", "k_b": "香蕉"})");
        Write("Chinese-S", R"({"k_a": "苹果", "k_b": "香蕉"})");
    }

    fs::path folder_;
    std::ostringstream log_;
    // Is given log_ when it is constructed, so log_ must be declared before it; the same holds in
    // LocalizationTables.
    Localization localization_{log_};
};

// --- The real tables -----------------------------------------------------------------------

class LocalizationTables : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT that fails in SetUp skips the test body, so no test runs on tables that did
        // not load. The empty log below also shows that no language had to fall back to English.
        ASSERT_TRUE(localization_.Load(LanguageFolder())) << log_.str();
        ASSERT_EQ(log_.str(), "") << "the shipped tables must load without complaint";
    }
    // Switches the language and leaves it that way: a Get called directly afterwards answers in
    // the language asked for last. Callers therefore name the language each time.
    std::string Text(std::string_view language, const std::string& key) {
        EXPECT_TRUE(localization_.SetLanguage(language));
        return localization_.Get(key);
    }

    std::ostringstream log_;
    Localization localization_{log_};
};

TEST_F(LocalizationTables, EveryTableHasTheSameKeysWithTexts) {
    const std::set<std::string> english = localization_.Keys("English");
    ASSERT_FALSE(english.empty());
    for (std::string_view language : Localization::languages) {
        const std::set<std::string> keys = localization_.Keys(language);
        // Both directions are needed: this loop finds keys that a language lacks, the next one
        // those that English lacks.
        for (const std::string& key : english) {
            EXPECT_TRUE(keys.count(key)) << key << " is missing from " << language;
        }
        for (const std::string& key : keys) {
            EXPECT_TRUE(english.count(key)) << key << " is only in " << language;
            EXPECT_TRUE(IsKey(key)) << language << " has the key \"" << key << "\"";
            // The key comes from this table's own list, so an empty answer means that the table
            // holds an empty text for it.
            EXPECT_NE(Text(language, key), "") << key << " is empty in " << language;
        }
    }
    EXPECT_EQ(log_.str(), "");
}

TEST_F(LocalizationTables, KeysTheGameAsksForArePresent) {
    for (std::string_view language : Localization::languages) {
        for (std::string_view key : gameKeys) {
            EXPECT_TRUE(localization_.Has(language, key)) << key << " is missing from " << language;
        }
    }
}

TEST_F(LocalizationTables, ChineseTablesAreWrittenInChinese) {
    for (const std::string& key : localization_.Keys("English")) {
        const std::string english = Text("English", key);
        for (std::string_view language : {"Chinese-T", "Chinese-S"}) {
            const std::string text = Text(language, key);
            const auto points = DecodeUtf8(text);
            ASSERT_TRUE(points) << key << " in " << language << " is not UTF-8";
            if (IsFixed(key)) {
                EXPECT_EQ(text, english) << key << " is named the same in every language";
            } else if (HasAsciiLetter(english)) {
                // Asked only where the English has letters, as a text of digits or signs may read
                // the same in all languages. One ideograph is enough, so a name in Latin letters
                // may stand beside it.
                EXPECT_TRUE(std::any_of(points->begin(), points->end(), IsCjk))
                    << key << " in " << language << " reads \"" << text << "\"";
            }
        }
    }
}

TEST_F(LocalizationTables, EachTableKeepsToItsOwnScript) {
    for (const std::string& key : localization_.Keys("English")) {
        if (IsFixed(key)) continue;
        const std::string english = Text("English", key);
        const auto points = DecodeUtf8(english);
        ASSERT_TRUE(points) << key << " in English is not UTF-8";
        EXPECT_FALSE(std::any_of(points->begin(), points->end(), IsCjk))
            << key << " in English reads \"" << english << "\"";

        const std::string traditional = Text("Chinese-T", key);
        const std::string simplified = Text("Chinese-S", key);
        for (const auto& [t, s] : scriptPairs) {
            EXPECT_EQ(traditional.find(s), std::string::npos)
                << key << " in Chinese-T has the Simplified " << s << " (Traditional " << t
                << "): \"" << traditional << "\"";
            EXPECT_EQ(simplified.find(t), std::string::npos)
                << key << " in Chinese-S has the Traditional " << t << " (Simplified " << s
                << "): \"" << simplified << "\"";
        }
    }
}

// Keeps the tables in step with the code: any "k_..." literal anywhere in the sources must have
// a text in every language, so a new label cannot ship showing its key.
TEST_F(LocalizationTables, EveryKeyQuotedInTheSourcesIsInEveryTable) {
    std::map<std::string, std::string> firstUse;  // key -> file:line
    std::set<fs::path> scanned;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "src")) {
        const fs::path& file = entry.path();
        const std::string extension = file.extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".hpp" &&
                                         extension != ".cpp" && extension != ".cc")) {
            continue;
        }
        scanned.insert(fs::relative(file, SourceDir()));
        std::ifstream in(file, std::ios::binary);
        const std::string code{std::istreambuf_iterator<char>(in), {}};
        for (const Literal& literal : StringLiterals(code)) {
            if (!IsKey(literal.text) || firstUse.count(literal.text)) continue;
            const auto line = 1 + std::count(code.begin(), code.begin() + literal.offset, '\n');
            firstUse[literal.text] =
                fs::relative(file, SourceDir()).string() + ":" + std::to_string(line);
        }
    }
    // Guards against a wrong folder, where the scan would find nothing and pass.
    ASSERT_TRUE(scanned.count(fs::path("src/engine/Localization.h")));

    for (const auto& [key, where] : firstUse) {
        for (std::string_view language : Localization::languages) {
            EXPECT_TRUE(localization_.Has(language, key))
                << key << " (used at " << where << ") is missing from " << language << ".json";
        }
    }
}

TEST(SourceKeyScan, FindsKeysOnlyInStringLiterals) {
    // The outer raw string has the delimiter code, so the )x" inside it does not end it.
    const std::string_view code = R"code(
        // label.text = "k_inLineComment";
        /* "k_inBlockComment" */
        char quote = '"'; const char* a = "k_first";
        int big = 1'000'000; const char* b = "k_second";
        const char* raw = R"x(k_raw)x";
        const char* escaped = "say \"k_notAlone\"";
        const char* built = "k_";
        wchar_t w = L'\''; const char* c = u8"k_third";
    )code";
    std::vector<std::string> keys;
    for (const Literal& literal : StringLiterals(code)) {
        if (IsKey(literal.text)) keys.push_back(literal.text);
    }
    // In order of appearance. The keys in comments are gone, the escaped one is part of a longer
    // text, and "k_" has nothing after the underscore. Neither the '"' nor the separators in
    // 1'000'000 upset the reading of the strings after them.
    EXPECT_EQ(keys, (std::vector<std::string>{"k_first", "k_second", "k_raw", "k_third"}));
}

// --- Loading, fallback and look-up ---------------------------------------------------------

TEST_F(LocalizationFiles, MissingKeyShowsTheKeyAndIsReportedOnce) {
    WriteGoodTables();
    ASSERT_TRUE(localization_.Load(folder_));
    ASSERT_EQ(log_.str(), "");

    EXPECT_EQ(localization_.Get("k_a"), "Apple");
    EXPECT_EQ(localization_.Get("k_missing"), "k_missing");
    EXPECT_EQ(localization_.Get("k_missing"), "k_missing");
    EXPECT_EQ(LineCount(log_), 1);
    EXPECT_NE(log_.str().find("\"k_missing\""), std::string::npos) << log_.str();

    // The set of keys already reported must outlast a change of language.
    ASSERT_TRUE(localization_.SetLanguage("Chinese-S"));
    EXPECT_EQ(localization_.Get("k_missing"), "k_missing");
    EXPECT_EQ(LineCount(log_), 1) << "a key is reported once, whatever the language";
    EXPECT_EQ(localization_.Get("k_other"), "k_other");
    EXPECT_EQ(LineCount(log_), 2);
}

// A single missing text is not taken from English: "Banana" is there, yet the key itself shows.
// English stands in only when a table as a whole cannot be used, as the next test checks.
TEST_F(LocalizationFiles, KeyMissingOnlyFromTheCurrentTableShowsTheKey) {
    Write("English", R"({"k_a": "Apple", "k_b": "Banana"})");
    Write("Chinese-T", R"({"k_a": "蘋果", "k_b": "香蕉"})");
    Write("Chinese-S", R"({"k_a": "苹果"})");
    ASSERT_TRUE(localization_.Load(folder_));
    ASSERT_TRUE(localization_.SetLanguage("Chinese-S"));

    EXPECT_EQ(localization_.Get("k_b"), "k_b");
    EXPECT_EQ(LineCount(log_), 1);
    EXPECT_NE(log_.str().find("Chinese-S"), std::string::npos) << log_.str();
    EXPECT_FALSE(localization_.Has("Chinese-S", "k_b"));
    EXPECT_TRUE(localization_.Has("English", "k_b"));
}

struct BadTable {
    const char* what;
    std::optional<std::string> content;  // none: no file at all
};

TEST_F(LocalizationFiles, UnreadableTableFallsBackToEnglishWithOneMessage) {
    // In the last case 0xE8 announces two more bytes, but only 0x98 follows before the quote. A
    // wrong value under one key spoils the whole table: the checks below expect the complete set
    // of English keys in its place.
    const BadTable cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"cut short", R"({"k_a": "蘋果")"},
        {"not JSON", "k_a = 蘋果"},
        {"an array", R"(["k_a", "蘋果"])"},
        {"a number as text", R"({"k_a": 5})"},
        {"null as text", R"({"k_a": null})"},
        {"nested object", R"({"k_a": {"text": "蘋果"}})"},
        {"broken UTF-8", "{\"k_a\": \"\xE8\x98\"}"},
    };
    for (const BadTable& bad : cases) {
        SCOPED_TRACE(bad.what);
        // One Localization serves all the cases, so the log is emptied here and the language set
        // back at the end of the loop; each case then counts its messages from zero.
        log_.str("");
        fs::remove_all(folder_ / "Chinese-T.json");
        WriteGoodTables();
        if (bad.content) {
            Write("Chinese-T", *bad.content);
        } else {
            fs::remove(folder_ / "Chinese-T.json");
        }

        EXPECT_TRUE(localization_.Load(folder_));
        EXPECT_EQ(LineCount(log_), 1) << log_.str();
        EXPECT_NE(log_.str().find("Chinese-T.json"), std::string::npos) << log_.str();

        // The whole English table stands in, so looking up its keys later adds no report of a
        // missing one.
        EXPECT_EQ(localization_.Keys("Chinese-T"), localization_.Keys("English"));
        ASSERT_TRUE(localization_.SetLanguage("Chinese-T"));
        EXPECT_EQ(localization_.Get("k_a"), "Apple");
        ASSERT_TRUE(localization_.SetLanguage("Chinese-S"));
        EXPECT_EQ(localization_.Get("k_a"), "苹果") << "the other tables are not affected";
        EXPECT_EQ(LineCount(log_), 1) << log_.str();
        ASSERT_TRUE(localization_.SetLanguage("English"));
    }
}

TEST_F(LocalizationFiles, FolderInPlaceOfATableIsReportedAsUnreadable) {
    WriteGoodTables();
    fs::remove(folder_ / "Chinese-S.json");
    fs::create_directory(folder_ / "Chinese-S.json");

    EXPECT_TRUE(localization_.Load(folder_));
    EXPECT_EQ(LineCount(log_), 1) << log_.str();
    EXPECT_NE(log_.str().find("Chinese-S.json"), std::string::npos) << log_.str();
    ASSERT_TRUE(localization_.SetLanguage("Chinese-S"));
    EXPECT_EQ(localization_.Get("k_b"), "Banana");
}

TEST_F(LocalizationFiles, UnreadableEnglishLeavesKeysShowingThere) {
    WriteGoodTables();
    Write("English", R"({"k_a": )");

    // True although English itself failed, as two other tables could be read.
    EXPECT_TRUE(localization_.Load(folder_));
    EXPECT_EQ(LineCount(log_), 1) << log_.str();
    EXPECT_NE(log_.str().find("English.json"), std::string::npos) << log_.str();
    EXPECT_TRUE(localization_.Keys("English").empty());

    ASSERT_TRUE(localization_.SetLanguage("Chinese-T"));
    EXPECT_EQ(localization_.Get("k_a"), "蘋果");
    ASSERT_TRUE(localization_.SetLanguage("English"));
    // Nothing stands in for English: its table is empty, so the key shows and adds the second
    // line.
    EXPECT_EQ(localization_.Get("k_a"), "k_a");
    EXPECT_EQ(LineCount(log_), 2) << log_.str();
}

TEST_F(LocalizationFiles, NoReadableTableAnswersFalseAndNamesEachFile) {
    EXPECT_FALSE(localization_.Load(folder_ / "nowhere"));
    EXPECT_EQ(LineCount(log_), 3) << log_.str();
    for (std::string_view language : Localization::languages) {
        EXPECT_NE(log_.str().find(std::string(language) + ".json"), std::string::npos)
            << log_.str();
        EXPECT_TRUE(localization_.Keys(language).empty());
    }
    EXPECT_EQ(localization_.Get("k_a"), "k_a");
}

TEST_F(LocalizationFiles, LoadingAgainReplacesTheTablesAndReportsAfresh) {
    WriteGoodTables();
    ASSERT_TRUE(localization_.Load(folder_));
    EXPECT_EQ(localization_.Get("k_c"), "k_c");

    Write("English", R"({"k_c": "Cherry"})");
    ASSERT_TRUE(localization_.Load(folder_));
    EXPECT_EQ(localization_.Get("k_c"), "Cherry");
    // The new table replaces the old one as a whole and nothing is merged, so k_a is gone; its
    // look-up adds the second line, after the one for k_c.
    EXPECT_FALSE(localization_.Has("English", "k_a"));
    EXPECT_EQ(localization_.Get("k_a"), "k_a");
    EXPECT_EQ(LineCount(log_), 2) << log_.str();
}

TEST_F(LocalizationFiles, SetLanguageTakesExactlyTheThreeNames) {
    WriteGoodTables();
    ASSERT_TRUE(localization_.Load(folder_));
    EXPECT_EQ(localization_.language(), "English");
    const std::map<std::string_view, std::string> apple = {
        {"English", "Apple"}, {"Chinese-T", "蘋果"}, {"Chinese-S", "苹果"}};
    for (std::string_view language : Localization::languages) {
        EXPECT_TRUE(localization_.SetLanguage(language));
        EXPECT_EQ(localization_.language(), language);
        EXPECT_EQ(localization_.Get("k_a"), apple.at(language));
    }
    EXPECT_EQ(log_.str(), "");

    // Near misses: cut short, wrong case, empty, with a space at the end, and too long. None may
    // be trimmed or matched by its beginning.
    for (std::string_view name : {"Chinese", "english", "", "Chinese-T ", "Chinese-Traditional"}) {
        SCOPED_TRACE(std::string(name));
        log_.str("");
        EXPECT_FALSE(localization_.SetLanguage(name));
        // Chinese-S was the last one set in the loop above; a refused name must leave it in force.
        EXPECT_EQ(localization_.language(), "Chinese-S");
        EXPECT_EQ(LineCount(log_), 1);
        // The report must quote the name exactly as given, so that the space at the end of
        // "Chinese-T " can be seen.
        std::string quoted(1, '"');
        quoted.append(name).push_back('"');
        EXPECT_NE(log_.str().find(quoted), std::string::npos) << log_.str();
        EXPECT_EQ(localization_.Get("k_a"), "苹果");
    }
    EXPECT_FALSE(localization_.Has("Klingon", "k_a"));
    EXPECT_TRUE(localization_.Keys("Klingon").empty());
}

}  // namespace
