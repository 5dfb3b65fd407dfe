// The real executable answers --help and --version, and refuses what it does
// not understand, before it looks for a display, another console or its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// Runs `exe` with `arguments`, DISPLAY unset, XDG_CACHE_HOME in `dir` and
// the language variables `language` (NAME=value each) alone.
Outcome RunHost(const TempDir& dir, const std::string& exe,
                const std::vector<std::string>& arguments,
                const std::vector<std::string>& language = {}) {
    const std::string out = dir / "out.txt", err = dir / "err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(variable);
        for (const std::string& setting : language) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder));
    return names;
}

struct RunCase {
    std::vector<std::string> arguments;
    int status;
    bool usageOut;         // usage on standard output
    bool versionOut;       // only the version line on standard output
    std::string errStart;  // standard error starts with this ("" for empty)
};

TEST(CommandLineRun, AnswersWithoutADisplayAndTouchesNothing) {
    // A portable copy, which would unpack its resources beside itself on a
    // real start.
    TempDir dir;
    const std::string exe = dir / "varnholt";
    fs::copy_file(VH_HOST_EXE, exe);
    fs::copy(fs::path(VH_HOST_EXE).parent_path() / "web-extension", dir / "web-extension");
    fs::copy(fs::path(VH_HOST_EXE).parent_path() / "locale", dir / "locale",
             fs::copy_options::recursive);
    const std::set<std::string> before = Listing(dir.path());

    const std::string version = std::string("varnholt ") + VH_PROJECT_VERSION + "\n";
    const RunCase cases[] = {
        {{"--help"}, 0, true, false, ""},
        {{"-h"}, 0, true, false, ""},
        {{"--version"}, 0, false, true, ""},
        {{"-V"}, 0, false, true, ""},
        {{"--nosuch"}, 2, false, false, "varnholt：无法识别的参数“--nosuch”\n用法："},
        {{"--version", "extra"}, 2, false, false, "varnholt：无法识别的参数“extra”\n"},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const std::string& argument : c.arguments) name += argument + " ";
        const Outcome outcome = RunHost(dir, exe, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << name << "\n" << outcome.err;
        if (c.usageOut) {
            EXPECT_EQ(outcome.out.rfind("用法：varnholt ", 0), 0u) << name;
        } else if (c.versionOut) {
            EXPECT_EQ(outcome.out, version) << name;
        } else {
            EXPECT_EQ(outcome.out, "") << name;
        }
        if (c.errStart.empty()) {
            EXPECT_EQ(outcome.err, "") << name;
        } else {
            EXPECT_EQ(outcome.err.rfind(c.errStart, 0), 0u) << name << ": " << outcome.err;
        }
        // No guard ran (it traces "Me:…"), no display was asked for, and no
        // resource or cache folder was made.
        EXPECT_EQ(Listing(dir.path()), before) << name;
    }

    // Without arguments it goes on to open the display, and says it has none.
    const Outcome bare = RunHost(dir, exe, {});
    EXPECT_EQ(bare.status, 1) << bare.err;
    EXPECT_NE(bare.err.find("cannot open a display"), std::string::npos) << bare.err;
}

TEST(CommandLineRun, ChineseUnlessTheLocaleAsksForEnglish) {
    // A portable copy with its catalogues; this machine need not have
    // generated the locales the environment names.
    TempDir dir;
    const std::string exe = dir / "varnholt";
    fs::copy_file(VH_HOST_EXE, exe);
    fs::copy(fs::path(VH_HOST_EXE).parent_path() / "locale", dir / "locale",
             fs::copy_options::recursive);
    struct Case {
        std::vector<std::string> language;
        std::string usage, misuse;
    };
    const std::string chinese = "用法：varnholt ", english = "Usage: varnholt ";
    const Case cases[] = {
        {{}, chinese, "varnholt：无法识别的参数“-x”\n用法："},
        {{"LANG=zh_CN.UTF-8"}, chinese, "varnholt：无法识别的参数“-x”\n"},
        {{"LANGUAGE=en"}, english, "varnholt: unrecognised argument '-x'\nUsage: "},
        {{"LANG=C.UTF-8", "LANGUAGE=en"}, english, "varnholt: unrecognised argument '-x'\n"},
        {{"LANG=en_US.UTF-8"}, english, "varnholt: unrecognised argument '-x'\n"},
        {{"LC_ALL=en_GB.UTF-8", "LANG=zh_CN.UTF-8"}, english, "varnholt: unrecognised"},
        {{"LANGUAGE=de:en", "LANG=de_DE.UTF-8"}, english, "varnholt: unrecognised"},
        {{"LANG=de_DE.UTF-8"}, chinese, "varnholt：无法识别的参数"},
        {{"LANG=C"}, chinese, "varnholt：无法识别的参数"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& setting : c.language) name += setting + " ";
        const Outcome help = RunHost(dir, exe, {"--help"}, c.language);
        EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << name << help.out;
        const Outcome misuse = RunHost(dir, exe, {"-x"}, c.language);
        EXPECT_EQ(misuse.err.rfind(c.misuse, 0), 0u) << name << misuse.err;
    }
}

TEST(CommandLineRun, AnAnswerThatCannotBeWrittenIsAFailure) {
    // A closed pipe or a full disk: the caller must not take silence for a
    // version.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(full, STDOUT_FILENO);
        unsetenv("DISPLAY");
        execl(VH_HOST_EXE, VH_HOST_EXE, "--version", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(full);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
