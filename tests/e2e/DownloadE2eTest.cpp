/*
 * Drives the host's downloads with real clicks and judges them by what they leave: files in the
 * Downloads folder, lines in the host's trace, and pixels of its window. A test first tells the
 * server how to send the file (whole, cut short, in chunks or stalled at a gate), then starts the
 * host on a page that is one large link and clicks it. The bar is detected by colour alone: the
 * pixel at (100, 755) differs from the page's colour while the bar covers it. Parameterised suites
 * repeat the checks over file names, languages and stop signals.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/UserFolders.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The same colour as the "#2060c0" given to ColourPage. The pixel tests compare exactly, so the
// two must change together.
constexpr unsigned long kPage = 0x2060C0;
const std::string kOrders = "id,item\n1,tea\n2,rice\n";

// A console whose whole page is a link to a file the server sends as a
// download; a click anywhere on it downloads.
class DownloadE2eTest : public HostE2eTest {
protected:
    // Zero until a test has started the host; ClickPage and the pixel checks need it set.
    Window window = 0;
    UserFolders folders;

    // Needs StartIntranet first, and the attachment already served. The user folders are given
    // before the host starts so that it starts with them. The page also reports each resize, which
    // lets a test prove that the bar did not shrink it.
    void StartWithLinkTo(const std::string& path,
                         const std::vector<std::string>& environment = {}) {
        folders = GiveUserFolders(*host);
        intranet->Serve("/", ColourPage("#2060c0",
                                        "var a = document.createElement('a');"
                                        "a.href = '" +
                                            path +
                                            "';"
                                            "a.style = 'display:block;height:100%';"
                                            "document.body.append(a);"
                                            "addEventListener('resize', function () {"
                                            "  fetch('/report?resized'); });"));
        window = StartHost(environment);
        ASSERT_NE(window, 0u) << host->Trace();
        // Waits until the page is drawn, so that a click that follows does not land on an empty
        // window.
        ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
    }
    // Clicks take screen coordinates, so the window's position is read anew each time. The point
    // is 300 pixels down, well clear of the bar near the bottom edge.
    void ClickPage() {
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + 500, g.y + 300));
    }
    // Starts downloading `body` as /export, which stalls after its first half
    // until the gate "rest" opens, and waits until that half has arrived in
    // the engine's partial file.
    void StartStalledDownload(const std::string& body,
                              const std::vector<std::string>& environment = {}) {
        intranet->ServeAttachment("/export", "orders.csv", body);
        intranet->StallAttachment("/export", "rest");
        StartWithLinkTo("/export", environment);
        ClickPage();
        ASSERT_TRUE(Eventually([&] {
            // The partial file's name is not assumed: whichever entry holds half the body will do,
            // 200000 bytes for a body of 400000. This relies on the folder holding no other file
            // that large.
            for (const std::string& name : FolderEntries(folders.downloads))
                if (fs::file_size(folders.downloads + "/" + name) >= body.size() / 2) return true;
            return false;
        })) << host->Trace();
    }
    // Maps each name to its full content, so one comparison catches a wrong name, a wrong body and
    // a leftover file alike.
    std::map<std::string, std::string> Downloads() const {
        std::map<std::string, std::string> contents;
        for (const std::string& name : FolderEntries(folders.downloads))
            contents[name] = ReadFile(folders.downloads + "/" + name);
        return contents;
    }
};

// One starting state of the folder, a number of clicks, and the exact state expected afterwards.
// With no files and two clicks, for instance, the folder must end with orders.csv and orders
// (1).csv, both holding kOrders.
struct DownloadCase {
    const char* name;
    std::map<std::string, std::string> existing;  // in the Downloads folder before
    int clicks;
    std::map<std::string, std::string> expected;  // afterwards, hidden files included
};

// GoogleTest finds this by overload and prints the case's name in place of the struct's raw bytes.
void PrintTo(const DownloadCase& c, std::ostream* out) {
    *out << c.name;
}

class DownloadNamesE2eTest : public DownloadE2eTest,
                             public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadNamesE2eTest, EachDownloadGetsAFreeNameAndNothingElseChanges) {
    const DownloadCase& c = GetParam();
    StartIntranet();
    intranet->ServeAttachment("/export", "orders.csv", kOrders);
    // Written before the host starts, so the names are taken from the outset. The path is spelled
    // out because `folders` is not filled until StartWithLinkTo runs.
    fs::create_directories(host->Folder() + "/Downloads");
    for (const auto& [name, content] : c.existing)
        WriteFile(host->Folder() + "/Downloads/" + name, content);
    StartWithLinkTo("/export");
    // Inode numbers are noted before the first click, since equal contents alone could not tell an
    // untouched file from a rewritten one.
    std::map<std::string, ino_t> inodes;
    for (const auto& [name, content] : c.existing) {
        struct stat info {};
        stat((folders.downloads + "/" + name).c_str(), &info);
        inodes[name] = info.st_ino;
    }

    for (int click = 1; click <= c.clicks; ++click) {
        ClickPage();
        // Waiting for the finish of this very click keeps downloads from overlapping, so the
        // second one meets the first one's finished file.
        ASSERT_TRUE(Eventually([&] { return host->TraceCount("Download finished: ") == click; }))
            << host->Trace();
    }
    EXPECT_EQ(Downloads(), c.expected) << host->Trace();
    // What was there is the same file, not a copy put back.
    for (const auto& [name, inode] : inodes) {
        struct stat info {};
        stat((folders.downloads + "/" + name).c_str(), &info);
        EXPECT_EQ(info.st_ino, inode) << name;
    }
}

// In the last case orders.csv and orders (2).csv exist, so the new file must take the first free
// number, 1, and not continue at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadNamesE2eTest,
    ::testing::Values(
        DownloadCase{
            "the same file twice", {}, 2, {{"orders.csv", kOrders}, {"orders (1).csv", kOrders}}},
        DownloadCase{"a file of that name already there",
                     {{"orders.csv", "the operator's own"}},
                     1,
                     {{"orders.csv", "the operator's own"}, {"orders (1).csv", kOrders}}},
        DownloadCase{"a gap in the numbers",
                     {{"orders.csv", "a"}, {"orders (2).csv", "c"}},
                     1,
                     {{"orders.csv", "a"}, {"orders (1).csv", kOrders}, {"orders (2).csv", "c"}}}));

// The server sends 200000 bytes and breaks off, having announced twice as many, as the bar's text
// below shows. A failed download must leave no partial file and must keep its message up until
// someone closes it.
TEST_F(DownloadE2eTest, ADownloadCutShortLeavesNoFileBehind) {
    StartIntranet();
    intranet->ServeAttachment("/export", "orders.csv", std::string(200000, 'x'), true);
    StartWithLinkTo("/export");
    ClickPage();
    ASSERT_TRUE(host->WaitForTrace("Download failed: " + intranet->Url() + "/export"))
        << host->Trace();
    EXPECT_TRUE(Downloads().empty()) << host->Trace();
    // The bar says it in the operator's language, numbers and all, with one
    // level of brackets.
    EXPECT_TRUE(host->WaitForTrace(
        "Download bar: orders.csv 下载失败：连接在收到 200000 字节（共 400000 字节）后中断\n"))
        << host->Trace();

    // It stays past the time a finished download's bar shows, until the
    // operator closes it: Tab leaves the page for the bar's button, Esc hides it.
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 100, 755) != kPage; }));
    // That something stays cannot be polled for, so the test sleeps through the whole time and
    // then looks once.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_NE(Pixel(window, 100, 755), kPage);
    bool hidden = false;
    // How many stops the focus makes before the bar's button is left open: each round presses Tab
    // and then Escape and gives the bar a second to vanish, for six rounds at most.
    for (int tabs = 0; tabs < 6 && !hidden; ++tabs) {
        ASSERT_EQ(system("xdotool key Tab Escape"), 0);
        hidden = WaitUntil([&] { return Pixel(window, 100, 755) == kPage; }, 1000);
    }
    EXPECT_TRUE(hidden) << host->Trace();
    EXPECT_TRUE(host->Running());
}

// Without a length the engine may or may not notice the cut, so both outcomes pass. What must not
// appear is a trace line ending right after "orders.csv"; the newline in that search lets the name
// through when the unverified note follows it.
TEST_F(DownloadE2eTest, AChunkedDownloadIsNeverShownAsVerifiedlyComplete) {
    StartIntranet();
    // Sent in chunks without a length, and cut short: the closing chunk never comes.
    intranet->ServeAttachment("/export", "orders.csv", std::string(200000, 'x'), true, true);
    StartWithLinkTo("/export");
    ClickPage();
    ASSERT_TRUE(Eventually([&] {
        return host->Trace().find("Download failed: " + intranet->Url() + "/export") !=
                   std::string::npos ||
               host->Trace().find("(no length announced: completeness unverified)\n") !=
                   std::string::npos;
    })) << host->Trace();
    // Either the engine saw the cut, or the file is marked as unverified.
    EXPECT_EQ(host->Trace().find("orders.csv\n"), std::string::npos) << host->Trace();
    // Both outcomes pass, so the output records which one this run took.
    std::printf("the engine %s\n", host->TraceCount("Download failed: ") > 0
                                       ? "reported the cut"
                                       : "finished it; marked unverified");
}

class UnfinishedNameE2eTest : public DownloadE2eTest,
                              public ::testing::WithParamInterface<
                                  std::pair<const char* /* LANGUAGE */, const char* /* kept */>> {};

// The download is held at its half, 200000 of 400000 bytes, when the window closes. Exactly that
// half must remain, as the only file, under a name that says in the session's language that it is
// unfinished.
TEST_P(UnfinishedNameE2eTest, ClosingTheWindowDuringADownloadKeepsWhatArrivedUnderAClearName) {
    StartIntranet();
    const std::string body(400000, 'x');
    // An ASSERT inside a helper only leaves the helper; this wrapper makes its failure end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(
        StartStalledDownload(body, {std::string("LANGUAGE=") + GetParam().first}));
    CloseHostWindow(window);  // as Alt+F4 does
    // The folder is read only after the process has gone, when it can no longer rename or write
    // the file.
    host->WaitForExit();
    const auto kept = Downloads();
    ASSERT_EQ(kept.size(), 1u) << host->Trace();
    EXPECT_EQ(kept.begin()->first, GetParam().second);
    EXPECT_EQ(kept.begin()->second, body.substr(0, body.size() / 2));
    EXPECT_TRUE(host->WaitForTrace("Download stopped by closing: ")) << host->Trace();
    // Opened only once the host has exited, so the second half cannot reach the kept file.
    intranet->Release("rest");
}

// A case named for its LANGUAGE.
std::string SessionLanguageName(
    const ::testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
    // GoogleTest allows only letters, digits and underscores in these names, and no duplicates;
    // "zh_CN" and "en" fit.
    return info.param.first;
}

class CutShortTextE2eTest : public DownloadE2eTest,
                            public ::testing::WithParamInterface<
                                std::pair<const char* /* LANGUAGE */, const char* /* bar */>> {};

TEST_P(CutShortTextE2eTest, ADownloadCutShortIsToldInTheSessionsLanguage) {
    StartIntranet();
    intranet->ServeAttachment("/export", "orders.csv", std::string(200000, 'x'), true);
    StartWithLinkTo("/export", {std::string("LANGUAGE=") + GetParam().first});
    ClickPage();
    // The newline at the end pins the whole message: extra text after the expected words would not
    // match.
    EXPECT_TRUE(host->WaitForTrace(std::string("Download bar: ") + GetParam().second + "\n"))
        << host->Trace();
}

// Both texts carry the same numbers, 200000 received of 400000 announced, so a translation that
// dropped or swapped them would fail.
INSTANTIATE_TEST_SUITE_P(
    InEachLanguage, CutShortTextE2eTest,
    ::testing::Values(
        std::make_pair("zh_CN",
                       "orders.csv 下载失败：连接在收到 200000 字节（共 400000 字节）后中断"),
        std::make_pair("en",
                       "orders.csv could not be downloaded: the connection ended after "
                       "200000 of 400000 bytes")),
    SessionLanguageName);

// Named in the session's language.
INSTANTIATE_TEST_SUITE_P(
    InEachLanguage, UnfinishedNameE2eTest,
    ::testing::Values(std::make_pair("zh_CN", "orders\uff08\u672a\u5b8c\u6210\uff09.csv"),
                      std::make_pair("en", "orders (unfinished).csv")),
    SessionLanguageName);

// A stop signal and which of the two processes gets it. The outcome must be the same either way.
struct StopCase {
    const char* name;
    int signal;
    bool toSupervisor;  // else to the host, the window's process
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopSignalE2eTest : public DownloadE2eTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignalE2eTest, AStopSignalClosesTheConsoleForGoodAndKeepsWhatArrived) {
    StartIntranet();
    const std::string body(400000, 'x');
    ASSERT_NO_FATAL_FAILURE(StartStalledDownload(body, {"LANGUAGE=en"}));
    // Collected while everything still runs: once a parent dies its children are reparented and
    // could not be found from here. The supervisor is added because the list holds only its
    // descendants.
    std::vector<pid_t> tree = DescendantsOf(host->Pid());
    tree.push_back(host->Pid());
    // Pid() is the supervisor, the process the test started; HostPid() is the one that owns the
    // window.
    kill(GetParam().toSupervisor ? host->Pid() : host->HostPid(), GetParam().signal);
    const int status = host->WaitForExit();
    // The supervisor must exit by itself with the shell's code for a signal, not be killed by it:
    // 143 for SIGTERM (15), 129 for SIGHUP (1), 130 for SIGINT (2).
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + GetParam().signal)
        << status << "\n"
        << host->Trace();
    // A supervisor that took the stop for a crash would bring the host back.
    EXPECT_EQ(host->TraceCount("starting it again"), 0) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("Download stopped by closing: ")) << host->Trace();
    EXPECT_EQ(Downloads(), (std::map<std::string, std::string>{
                               {"orders (unfinished).csv", body.substr(0, body.size() / 2)}}))
        << host->Trace();
    // Helper processes may outlive the supervisor for a moment, so each gets time to end.
    for (const pid_t pid : tree) EXPECT_TRUE(Eventually([&] { return !ProcessAlive(pid); })) << pid;
    intranet->Release("rest");
}

// Three signals to each of the two processes, since either may be the one that is told to stop.
INSTANTIATE_TEST_SUITE_P(ToEitherProcess, StopSignalE2eTest,
                         ::testing::Values(StopCase{"SIGTERM to the host", SIGTERM, false},
                                           StopCase{"SIGHUP to the host", SIGHUP, false},
                                           StopCase{"SIGINT to the host", SIGINT, false},
                                           StopCase{"SIGTERM to the supervisor", SIGTERM, true},
                                           StopCase{"SIGHUP to the supervisor", SIGHUP, true},
                                           StopCase{"SIGINT to the supervisor", SIGINT, true}));

// Cancelling differs from closing the window: here the half that arrived is thrown away, where
// closing keeps it under an unfinished name.
TEST_F(DownloadE2eTest, CancellingFromTheBarStopsTheDownloadAndLeavesNothingBehind) {
    StartIntranet();
    const std::string body(400000, 'x');
    ASSERT_NO_FATAL_FAILURE(StartStalledDownload(body));
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 100, 755) != kPage; }));

    // While it runs, the button at the bar's right end cancels it.
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 980, g.y + 748));
    // The trace line marks the cancel as done; checking the folder sooner could still find the
    // partial file.
    ASSERT_TRUE(host->WaitForTrace("Download cancelled: " + intranet->Url() + "/export"))
        << host->Trace();
    EXPECT_TRUE(Downloads().empty()) << host->Trace();
    // The rest of the file, had it still been read, would land now.
    intranet->Release("rest");
    // The click left the pointer on the bar, which goes away by itself only when the pointer is
    // elsewhere.
    ASSERT_EQ(
        system(("xdotool mousemove " + std::to_string(g.x + 500) + " " + std::to_string(g.y + 300))
                   .c_str()),
        0);
    EXPECT_TRUE(Eventually([&] { return Pixel(window, 100, 755) == kPage; }));
    // Checked again now that the gate is open and the bar has gone, so late data has had its
    // chance to recreate the file.
    EXPECT_TRUE(Downloads().empty()) << host->Trace();
    EXPECT_EQ(host->TraceCount("Download finished: "), 0) << host->Trace();
    EXPECT_TRUE(host->Running());
}

// Six frames each ask for a file with no click behind them: one is let through and the other five
// are refused. Every file has its own name, so the entries in the folder count the downloads that
// got through.
TEST_F(DownloadE2eTest, APageSavingFromHiddenFramesGetsOneFileAndTheBarSaysTheRestWereBlocked) {
    StartIntranet();
    constexpr int kFrames = 6;
    for (int i = 1; i <= kFrames; ++i)
        intranet->ServeAttachment("/export" + std::to_string(i),
                                  "orders" + std::to_string(i) + ".csv", kOrders);
    intranet->ServeAttachment("/export", "orders.csv", kOrders);
    // As it loads, without the operator, the page saves from hidden frames;
    // it is also a link to /export.
    folders = GiveUserFolders(*host);
    // Served here and not by StartWithLinkTo, whose page has the link but no frames.
    intranet->Serve(
        "/", ColourPage("#2060c0", "for (var i = 1; i <= " + std::to_string(kFrames) +
                                       "; ++i) {"
                                       "  var f = document.createElement('iframe');"
                                       "  f.style.display = 'none';"
                                       "  f.src = '/export' + i; document.body.append(f); }"
                                       "var a = document.createElement('a'); a.href = '/export';"
                                       "a.style = 'display:block;height:100%';"
                                       "document.body.append(a);"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // Finished and refused must add up to six before anything is counted; otherwise a slow second
    // download could slip past the check for one.
    ASSERT_TRUE(Eventually([&] {
        return host->TraceCount("Download finished: ") + host->TraceCount("Download refused: ") ==
               kFrames;
    })) << host->Trace();
    EXPECT_EQ(host->TraceCount("Download finished: "), 1) << host->Trace();
    EXPECT_EQ(Downloads().size(), 1u) << host->Trace();
    // The text is matched only up to "orders", which leaves open which of the numbered files it
    // names.
    EXPECT_TRUE(host->WaitForTrace("Download bar: 已阻止下载 orders")) << host->Trace();
    // It stays until the operator closes it.
    EXPECT_TRUE(Eventually([&] { return Pixel(window, 100, 755) != kPage; }));

    // The operator's own click still downloads.
    ClickPage();
    // Plain orders.csv comes only from the link, as the frames' files are orders1.csv to
    // orders6.csv.
    EXPECT_TRUE(Eventually([&] { return Downloads().count("orders.csv") == 1; })) << host->Trace();
    // One from the frames and one from the click, so the earlier block did not carry over to the
    // operator.
    EXPECT_EQ(host->TraceCount("Download finished: "), 2) << host->Trace();
}

// Follows one finished download through the bar's life: it appears over the page, its button opens
// the folder, and it leaves once the pointer is away. Opening is observed through a script
// registered as the desktop's folder handler.
TEST_F(DownloadE2eTest, TheBarShowsOverThePageOpensTheFolderAndGoesAway) {
    StartIntranet();
    intranet->ServeAttachment("/export", "orders.csv", kOrders);
    // The desktop's handler for folders, as a file manager registers itself:
    // here it writes down what it was asked to open.
    const std::string opened = host->Folder() + "/opened.txt";
    const std::string opener = host->Folder() + "/open-folder.sh";
    // printf '%s' writes the argument with no newline, so the file can be compared exactly with
    // the folder's path.
    WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
    // The desktop entry runs the script directly, which needs the execute permission.
    fs::permissions(opener, fs::perms::owner_all);
    fs::create_directories(host->Folder() + "/profile/data/applications");
    WriteFile(host->Folder() + "/profile/data/applications/test-folder-opener.desktop",
              "[Desktop Entry]\nType=Application\nName=Folder opener\nExec=" + opener +
                  " %u\nMimeType=inode/directory;\n");
    fs::create_directories(host->Folder() + "/profile/config");
    // The desktop file only offers the script for inode/directory; this entry makes it the
    // default. All of it is in place before the host starts.
    WriteFile(host->Folder() + "/profile/config/mimeapps.list",
              "[Default Applications]\ninode/directory=test-folder-opener.desktop\n");
    StartWithLinkTo("/export");

    ClickPage();
    ASSERT_TRUE(host->WaitForTrace("Download finished: ")) << host->Trace();
    // The bar lies over the page's bottom edge; the page keeps its size.
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 100, 755) != kPage; }));
    // Higher up the page still shows its colour, and no resize was reported: the bar covers the
    // page and does not push it.
    EXPECT_EQ(Pixel(window, 100, 400), kPage);
    EXPECT_FALSE(intranet->WasRequested("/report?resized"));

    // Its button sits at the right end.
    const WindowGeometry g = GetWindowGeometry(display, window);
    // The same spot that cancels a running download opens the folder once it has finished.
    ASSERT_TRUE(Click(g.x + 980, g.y + 748));
    ASSERT_TRUE(Eventually([&] { return FileExists(opened); })) << host->Trace();
    // A path or a URI, as the handler's entry asks for.
    const std::string folder = ReadFile(opened);
    EXPECT_TRUE(folder == folders.downloads || folder == "file://" + folders.downloads) << folder;

    // Away from the pointer, it goes by itself.
    ASSERT_EQ(
        system(("xdotool mousemove " + std::to_string(g.x + 500) + " " + std::to_string(g.y + 300))
                   .c_str()),
        0);
    EXPECT_TRUE(Eventually([&] { return Pixel(window, 100, 755) == kPage; }));
}

}  // namespace
