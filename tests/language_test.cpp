// The tool speaks English or Chinese: every message of its own exists in
// both, and a run in Chinese differs from one in English only in what the
// tool says of itself, never on standard output, in its exit code or in
// the log's fixed lines.
#include "text/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/database_content.h"
#include "support/test_support.h"
#include "text/text_encoding.h"
#include "text/tool_text.h"

namespace {

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
        if (at + 2 < text.size() && text[at + 2] == '}') found.insert(text.substr(at, 3));
    return found;
}

bool HasNonAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

bool IsGbk(const std::string& text) {
    return GbkToUtf8(text).find("\xEF\xBF\xBD") == std::string::npos;
}

TEST(ToolTexts, EveryMessageInBothLanguagesWithTheSameValues) {
    size_t count = 0;
    const ToolText* texts = ToolTexts(count);
    ASSERT_EQ(count, static_cast<size_t>(Msg::kCount));
    for (size_t i = 0; i < count; ++i) {
        const ToolText& text = texts[i];
        SCOPED_TRACE("entry " + std::to_string(i) + ": " + text.english);
        EXPECT_EQ(static_cast<size_t>(text.id), i) << "out of order";
        EXPECT_NE(std::string(text.english), "");
        EXPECT_FALSE(HasNonAscii(text.english));
        EXPECT_TRUE(HasNonAscii(text.chinese)) << "no Chinese";
        EXPECT_TRUE(IsGbk(text.chinese));
        EXPECT_EQ(Placeholders(text.english), Placeholders(text.chinese));
    }
}

// A GBK character whose second byte is "{" or "}" is no placeholder.
TEST(ToolTexts, ValuesGoWhereTheirPlaceholdersStand) {
    SetLanguage(Language::English);
    EXPECT_EQ(Say(Msg::Interrupted, {"41", "velmodb.dat"}),
              "interrupted at step 41 of velmodb.dat: run again to resume");
    SetLanguage(Language::Chinese);
    std::string said = Say(Msg::Interrupted, {"41", "velmodb.dat"});
    SetLanguage(Language::English);
    // The literal is GBK, as every literal here.
    EXPECT_EQ(said, "在 velmodb.dat 的第 41 步被中断：请重新运行以继续");
}

struct LanguageRun {
    ToolRun run;
    std::string log;
};

LanguageRun RunIn(const std::string& language, const std::string& prepared,
                  const std::vector<std::string>& args, std::vector<std::string> env) {
    ScratchDir dir;
    CopyPair(prepared, dir.path());
    env.push_back(language);
    LanguageRun result{RunTool(dir.path(), args, env), ReadFile(dir.File("dbupgrade.log"))};
    return result;
}

// Every line of the log is UTF-8 (the Chinese verdict among them).
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += length;
    }
    return true;
}

// The ways a run comes to speak Chinese, each whole, whatever locale the
// tests themselves run under: asked for, or told by LANG with LC_ALL and
// LC_MESSAGES empty (which the C library takes for unset). The last entry of
// each is the one that decides.
const std::vector<std::vector<std::string>> kChineseBy = {
    {"DBUPGRADE_LANG=zh"},
    {"DBUPGRADE_LANG=", "LC_ALL=", "LC_MESSAGES=", "LANG=zh_CN.UTF-8"},
};

// The locale variables as the C library reads them: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; DBUPGRADE_LANG
// comes before them all.
TEST(Language, TheFirstLocaleVariableThatIsSetDecides) {
    const char* const names[] = {"DBUPGRADE_LANG", "LC_ALL", "LC_MESSAGES", "LANG"};
    struct Case {
        const char* values[4];  // in the order of `names`; null: unset
        Language expected;
    } cases[] = {
        {{nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, Language::Chinese},
        {{nullptr, "", "", "zh_CN.UTF-8"}, Language::Chinese},
        {{nullptr, "C.UTF-8", nullptr, "zh_CN.UTF-8"}, Language::English},
        {{nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8"}, Language::Chinese},
        {{nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, Language::Chinese},
        {{nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, Language::English},
        {{nullptr, nullptr, nullptr, nullptr}, Language::English},
        {{"zh", "en_US.UTF-8", nullptr, nullptr}, Language::Chinese},
        {{"en", nullptr, nullptr, "zh_CN.UTF-8"}, Language::English},
        {{"", nullptr, nullptr, "zh_CN.UTF-8"}, Language::Chinese},
    };
    // The tests' own values, put back afterwards: every run of the tool
    // started later inherits them.
    std::vector<std::unique_ptr<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::make_unique<std::string>(value) : nullptr);
    }
    for (const Case& c : cases) {
        std::string label;
        for (size_t i = 0; i < std::size(names); ++i) {
            if (c.values[i])
                setenv(names[i], c.values[i], 1);
            else
                unsetenv(names[i]);
            label += std::string(names[i]) + "=" + (c.values[i] ? c.values[i] : "(unset)") + " ";
        }
        EXPECT_EQ(ChosenLanguage(), c.expected) << label;
    }
    for (size_t i = 0; i < std::size(names); ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(Language, ChineseRunsSayTheirOwnInChineseAndLeaveStandardOutputAlone) {
    const std::string& sample = SharedSamplePair("--small");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int exitCode;
        const char* verdict;  // the start of the last stderr line (GBK, as every literal here)
    } cases[] = {
        {"sample run", {}, {}, 0, "dbupgrade: 完成：两个数据库都已是最新版本"},
        {"full disk",
         {},
         {"VELMODB_FAULTS=full~ALTER TABLE ArOrder ADD Hedge1"},
         4,
         "dbupgrade: 未完成：velmodb.dat 停止于第 33 步（磁盘已满）"},
        {"not a database",
         {},
         {"VELMODB_FAULTS=open=NewArbitrage.dat"},
         3,
         "dbupgrade: 未完成：NewArbitrage.dat 现在无法使用"},
        {"--check", {"--check"}, {}, 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LanguageRun english = RunIn("DBUPGRADE_LANG=en", sample, c.args, c.env);
        for (const std::vector<std::string>& chinese : kChineseBy) {
            SCOPED_TRACE(chinese.back());
            std::vector<std::string> env = c.env;
            env.insert(env.end(), chinese.begin(), chinese.end() - 1);
            LanguageRun run = RunIn(chinese.back(), sample, c.args, env);
            EXPECT_EQ(run.run.exitCode, c.exitCode) << GbkToUtf8(run.run.err);
            EXPECT_EQ(english.run.exitCode, c.exitCode);
            if (c.args.empty()) {
                EXPECT_TRUE(run.run.out == english.run.out) << "standard output differs";
                EXPECT_TRUE(HasNonAscii(run.run.err));
                EXPECT_TRUE(IsGbk(run.run.err));
                const std::string& err = run.run.err;
                std::string last = err.substr(err.rfind('\n', err.size() - 2) + 1);
                EXPECT_EQ(last.rfind(c.verdict, 0), 0u) << GbkToUtf8(last);
                EXPECT_TRUE(IsUtf8(run.log));
                EXPECT_NE(run.log.find(GbkToUtf8(c.verdict)), std::string::npos);
                // The log's fixed lines read the same in both languages.
                EXPECT_EQ(run.log.substr(run.log.rfind("exit ")),
                          english.log.substr(english.log.rfind("exit ")));
                EXPECT_NE(run.log.find(", library: "), std::string::npos);
            } else {
                EXPECT_TRUE(HasNonAscii(run.run.out));
                EXPECT_NE(run.run.out.find("velmodb.dat：版本 30；将运行 155 步"),
                          std::string::npos)
                    << GbkToUtf8(run.run.out);
            }
        }
    }
}

}  // namespace
