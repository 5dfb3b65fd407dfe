#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ConsoleSettings.h"
#include "tests/support/TempDir.h"

namespace {

// No CA file is given, so cases expecting kBuiltIn also expect `caFile` at its default.
const ServiceEndpoints kBuiltIn{"http://localhost:7511", "https://console.varnholt.example"};

struct Expected {
    int line;           // the problem's line, 0 for the file as a whole
    std::string piece;  // a piece of its text
};

struct Case {
    const char* name;
    std::string text;
    ServiceEndpoints expected;
    std::vector<Expected> problems;  // in the file's order
};

void Check(const Case& c, const SettingsOutcome& outcome) {
    EXPECT_EQ(outcome.endpoints.intranetUrl, c.expected.intranetUrl) << c.name;
    EXPECT_EQ(outcome.endpoints.publicUrl, c.expected.publicUrl) << c.name;
    EXPECT_EQ(outcome.endpoints.caFile, c.expected.caFile) << c.name;
    std::string seen;
    for (const SettingsProblem& problem : outcome.problems)
        seen += std::to_string(problem.line) + ": " + problem.text + "\n";
    ASSERT_EQ(outcome.problems.size(), c.problems.size()) << c.name << "\n" << seen;
    for (size_t i = 0; i < c.problems.size(); ++i) {
        EXPECT_EQ(outcome.problems[i].line, c.problems[i].line) << c.name << "\n" << seen;
        EXPECT_NE(outcome.problems[i].text.find(c.problems[i].piece), std::string::npos)
            << c.name << "\n"
            << seen;
    }
}

TEST(ConsoleSettings, ValuesOverTheBuiltInOnesAndEveryProblemWithItsLine) {
    const std::string intranet = kBuiltIn.intranetUrl, publicUrl = kBuiltIn.publicUrl;
    const Case cases[] = {
        {"every key",
         "# the organisation's console\n[Console]\nIntranetUrl=http://10.1.2.3:7511/desk\n"
         "PublicUrl=https://console.corp.example\nCaFile=/etc/ssl/corp-ca.pem\n",
         {"http://10.1.2.3:7511/desk", "https://console.corp.example", "/etc/ssl/corp-ca.pem"},
         {}},
        {"one key, the others built in",
         "[Console]\nPublicUrl=https://p.example\n",
         {intranet, "https://p.example"},
         {}},
        {"empty file", "", kBuiltIn, {}},
        {"no newline at the end",
         "[Console]\nPublicUrl=https://p.example",
         {intranet, "https://p.example"},
         {}},
        {"Windows line ends",
         "[Console]\r\nPublicUrl=https://p.example\r\n",
         {intranet, "https://p.example"},
         {}},
        {"other groups are not read", "[Other]\nIntranetUrl=http://x:1\n", kBuiltIn, {}},
        // An editor's byte-order mark.
        {"a byte-order mark is skipped",
         "\xEF\xBB\xBF[Console]\nPublicUrl=https://p.example\n",
         {intranet, "https://p.example"},
         {}},
        // INI comments.
        {"; comment lines are comments",
         "; the organisation's console\n[Console]\n  ; indented too\nPublicUrl=https://p.example\n",
         {intranet, "https://p.example"},
         {}},
        {"a # comment after a URL is cut off and named",
         "[Console]\nIntranetUrl=https://c.example/desk # ticket 4711\n",
         {"https://c.example/desk", publicUrl},
         {{2, "“# ticket 4711”不属于值；使用 IntranetUrl=https://c.example/desk"}}},
        {"a ; comment after a path is cut off and named",
         "[Console]\nCaFile=/etc/ssl/ca.pem\t; the corp CA\n",
         {intranet, publicUrl, "/etc/ssl/ca.pem"},
         {{2, "“; the corp CA”不属于值"}}},
        {"a fragment and a ; inside a URL are part of it",
         "[Console]\nIntranetUrl=https://c.example/a;v=1#orders\n",
         {"https://c.example/a;v=1#orders", publicUrl},
         {}},
        // Case.
        {"a group in another case is named and not read",
         "[console]\nIntranetUrl=http://x.example\nPublicUrl=https://p.example\n",
         kBuiltIn,
         {{2, "不读取组 [console] 中的设置：是否应为 [Console]？"}}},
        {"a key in another case is named",
         "[Console]\nIntranetURL=http://x:1\nProxy=y\n",
         kBuiltIn,
         {{2, "未知的设置 IntranetURL：是否应为 IntranetUrl？"}, {3, "未知的设置 Proxy；已忽略"}}},
        // White space.
        {"spaces around keys, values and groups are trimmed",
         "  [Console]  \n IntranetUrl = http://10.0.0.1:7511 \t\nCaFile=/etc/ssl/ca.pem   \n",
         {"http://10.0.0.1:7511", publicUrl, "/etc/ssl/ca.pem"},
         {}},
        // Lines.
        {"a key before any group is named at its line",
         "# settings\n\nIntranetUrl=http://x.example\n[Console]\nPublicUrl=https://p.example\n",
         {intranet, "https://p.example"},
         {{3, "IntranetUrl 不在任何组中（应在 [Console] 之下）"}}},
        {"a line that is no setting costs only itself",
         "[Console]\nIntranetUrl=http://10.0.0.1:7511\nthis is not a setting\n"
         "PublicUrl=https://p.example\n",
         {"http://10.0.0.1:7511", "https://p.example"},
         {{3, "不是设置（键=值）"}}},
        {"a line of no key", "[Console]\n=http://x.example\n", kBuiltIn, {{2, "不是设置"}}},
        {"a group never closed: the keys under it are not read",
         "# x\n[Console\nPublicUrl=https://p.example\n[Console]\nCaFile=/ca.pem\n",
         {intranet, publicUrl, "/ca.pem"},
         {{2, "组的行应为 [组名]"}}},
        {"text after a group's bracket",
         "[Console] x\nPublicUrl=https://p.example\n",
         kBuiltIn,
         {{1, "组的行应为 [组名]"}}},
        {"a comment after a group",
         "[Console] # the console\nPublicUrl=https://p.example\n",
         {intranet, "https://p.example"},
         {}},
        {"a line that is not UTF-8 costs only itself",
         "[Console]\nPublicUrl=https://p.example/\xff\nIntranetUrl=http://10.0.0.1\n",
         {"http://10.0.0.1", publicUrl},
         {{2, "不是 UTF-8 文本"}}},
        {"a key set twice: the later line wins and is named",
         "[Console]\nPublicUrl=https://a.example\nPublicUrl=https://b.example\n",
         {intranet, "https://b.example"},
         {{3, "PublicUrl 已在第 2 行设置"}}},
        // Values.
        {"not a web URL",
         "[Console]\nIntranetUrl=file:///etc/passwd\n",
         kBuiltIn,
         {{2, "IntranetUrl=file:///etc/passwd 不是 http(s) 网址；使用 http://localhost:7511"}}},
        {"a URL without a host",
         "[Console]\nPublicUrl=https://\n",
         kBuiltIn,
         {{2, "不是 http(s) 网址"}}},
        {"a URL with a space inside",
         "[Console]\nPublicUrl=https://p.example/a b\n",
         kBuiltIn,
         {{2, "不是 http(s) 网址"}}},
        // CA file cases: kept, so the host's page can say why it vouches for nothing.
        {"a relative CA file is named and kept",
         "[Console]\nCaFile=corp.pem\n",
         {intranet, publicUrl, "corp.pem"},
         {{2, "CaFile=corp.pem 不是绝对路径"}}},
        {"an empty CA file names none", "[Console]\nCaFile=\n", kBuiltIn, {}},
        {"problems in the file's order",
         "[Console]\nPublicUrl=https://p.example # note\nnonsense\nProxy=x\n",
         {intranet, "https://p.example"},
         {{2, "# note"}, {3, "不是设置"}, {4, "Proxy"}}},
    };
    for (const Case& c : cases) Check(c, ApplyConsoleSettings(kBuiltIn, c.text));
}

TEST(ConsoleSettings, EachValueSaysWhichLineItCameFrom) {
    const SettingsOutcome outcome = ApplyConsoleSettings(
        kBuiltIn, "[Console]\n\nCaFile=/ca.pem\nIntranetUrl=http://10.0.0.1\n");
    EXPECT_EQ(outcome.intranetLine, 4);
    EXPECT_EQ(outcome.publicLine, 0);
    EXPECT_EQ(outcome.caFileLine, 3);
}

TEST(ConsoleSettings, AFileThatCannotBeReadIsRefusedAsAWholeWithTheReason) {
    TempDir dir;
    const std::string fifo = dir / "varnholt.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const Case cases[] = {
        {"missing", "", kBuiltIn, {{0, "无法读取"}}},
        {"a FIFO, which is never opened for a blocking read",
         "",
         kBuiltIn,
         {{0, "无法读取（不是普通文件）；使用内置设置"}}},
        {"huge", "", kBuiltIn, {{0, "超过 65536 字节"}}},
    };
    WriteFile(dir / "huge.conf", "[Console]\n" + std::string(kMaxSettingsBytes, '#'));
    const std::string paths[] = {dir / "missing.conf", fifo, dir / "huge.conf"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SettingsOutcome outcome = LoadConsoleSettings(kBuiltIn, paths[i]);
        Check(cases[i], outcome);
        EXPECT_TRUE(outcome.refused) << cases[i].name;
    }
}

TEST(ConsoleSettings, TheTraceNamesEachProblemAtItsLineAndWhatIsUsed) {
    const SettingsOutcome outcome =
        ApplyConsoleSettings(kBuiltIn, "[Console]\nnonsense\nPublicUrl=https://p.example\n");
    const std::vector<std::string> lines =
        SettingsTraceLines("/etc/xdg/varnholt/varnholt.conf", outcome);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Settings /etc/xdg/varnholt/varnholt.conf:2: 不是设置", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1],
              "Settings /etc/xdg/varnholt/varnholt.conf: intranet http://localhost:7511, public "
              "https://p.example");
}

TEST(ConsoleSettings, TheFirstFolderThatHoldsTheFileWins) {
    TempDir dir;
    for (const char* folder : {"second", "third"}) {
        std::filesystem::create_directories(dir / folder + "/varnholt");
        WriteFile(dir / folder + "/varnholt/varnholt.conf", "[Console]\n");
    }
    // "first" was never created and is passed over; "second" and "third" both hold the file, so
    // the order of the list decides.
    EXPECT_EQ(FindSettingsFile({dir / "first", dir / "second", dir / "third"}),
              dir / "second/varnholt/varnholt.conf");
    // An empty path is the answer when no folder holds the file, and equally when there are no
    // folders to search.
    EXPECT_EQ(FindSettingsFile({dir / "first"}), "");
    EXPECT_EQ(FindSettingsFile({}), "");
}

}  // namespace
