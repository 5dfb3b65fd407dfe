/*
 * Checks how the text of a settings file is laid over built-in endpoints, and which folder's file
 * is chosen. The first test passes the text in as a string, so it needs no file; the second builds
 * folders in a temporary directory and looks only at the path returned.
 */
#include "app/ConsoleSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// No CA file is given, so cases expecting kBuiltIn also expect `caFile` at its default.
const ServiceEndpoints kBuiltIn{"http://localhost:7511", "https://console.varnholt.example"};

TEST(ConsoleSettings, ValuesOverTheBuiltInOnesAndWhatTheTraceSays) {
    struct Case {
        const char* name;
        std::string text;
        ServiceEndpoints expected;
        std::string trace;  // a piece of the only trace line; empty for none
    };
    const Case cases[] = {
        {"every key",
         "# the organisation's console\n[Console]\nIntranetUrl=http://10.1.2.3:7511/desk\n"
         "PublicUrl=https://console.corp.example\nCaFile=/etc/ssl/corp-ca.pem\n",
         {"http://10.1.2.3:7511/desk", "https://console.corp.example", "/etc/ssl/corp-ca.pem"},
         ""},
        {"one key, the others built in", "[Console]\nPublicUrl=https://p.example\n",
         {kBuiltIn.intranetUrl, "https://p.example"}, ""},
        {"empty file", "", kBuiltIn, ""},
        {"other groups are not read", "[Other]\nIntranetUrl=http://x:1\n", kBuiltIn, ""},
        {"unknown keys", "[Console]\nIntranetURL=http://x:1\nProxy=y\n", kBuiltIn,
         "unknown keys ignored: IntranetURL, Proxy"},
        {"not a web URL", "[Console]\nIntranetUrl=file:///etc/passwd\n", kBuiltIn,
         "IntranetUrl=file:///etc/passwd is not an http(s) URL; using http://localhost:7511"},
        {"a URL without a host", "[Console]\nPublicUrl=https://\n", kBuiltIn,
         "is not an http(s) URL"},
        {"a relative CA file", "[Console]\nCaFile=corp.pem\n", kBuiltIn,
         "CaFile=corp.pem is not an absolute path; ignored"},
        {"malformed: names the line",
         "[Console]\nIntranetUrl=http://10.0.0.1:7511\nthis is not a setting\n", kBuiltIn,
         "/etc/xdg/varnholt/varnholt.conf:3: "},
        {"malformed: a group never closed", "# x\n[Console\nPublicUrl=https://p.example\n",
         kBuiltIn, "varnholt.conf:2: "},
        {"malformed: not UTF-8", "[Console]\nPublicUrl=https://p.example/\xff\n", kBuiltIn,
         "varnholt.conf:2: "},
    };
    for (const Case& c : cases) {
        // The path is used as a label here: malformed text must be traced as path, colon, line
        // number, as in "varnholt.conf:2: " for the unclosed group below a comment line.
        const SettingsOutcome outcome =
            ApplyConsoleSettings(kBuiltIn, "/etc/xdg/varnholt/varnholt.conf", c.text);
        EXPECT_EQ(outcome.endpoints.intranetUrl, c.expected.intranetUrl) << c.name;
        EXPECT_EQ(outcome.endpoints.publicUrl, c.expected.publicUrl) << c.name;
        EXPECT_EQ(outcome.endpoints.caFile, c.expected.caFile) << c.name;
        if (c.trace.empty()) {
            // The streamed front() is evaluated only when the check fails, which means there is a
            // trace to show.
            EXPECT_TRUE(outcome.traces.empty()) << c.name << ": " << outcome.traces.front();
        } else {
            // Fatal, because front() on an empty vector is undefined; it also pins that several
            // unknown keys share one line.
            ASSERT_EQ(outcome.traces.size(), 1u) << c.name;
            EXPECT_NE(outcome.traces.front().find(c.trace), std::string::npos)
                << c.name << ": " << outcome.traces.front();
        }
    }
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
