// The real executable answers --help and --version, and refuses what it does
// not understand, before it looks for a display, another console or its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// Runs `exe` with `arguments`, DISPLAY and XDG_CONFIG_DIRS unset,
// XDG_CACHE_HOME in `dir` and the variables `language` (NAME=value each),
// of the language variables these alone.
Outcome RunHost(const TempDir& dir, const std::string& exe,
                const std::vector<std::string>& arguments,
                const std::vector<std::string>& language = {}) {
    // Output goes to files rather than pipes, so the parent can wait for the child first and read
    // afterwards without the child ever blocking on a full pipe.
    const std::string out = dir / "out.txt", err = dir / "err.txt";
    const pid_t pid = fork();
    // Everything up to execv happens in the child, so the changed environment and redirected
    // streams never reach the test process or the next run.
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_CONFIG_DIRS");
        // The cache lies inside `dir`, so a cache folder the program makes shows up in Listing.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(variable);
        // Set after all the unsets, so a caller can also pass a variable cleared above: one test
        // hands in XDG_CONFIG_DIRS this way. putenv keeps the pointer instead of copying, which is
        // enough because the strings live until execv.
        for (const std::string& setting : language) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // inherited from the test process, and 127 matches no status the tests expect.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A run killed by a signal has no exit status and becomes -1, which no case expects either.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    // Removed so that the folder holds only what the program itself left, which the comparison of
    // listings relies on.
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

// Paths of everything below `folder`, relative to it. A set makes two listings comparable whatever
// order the directory iterator uses.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder));
    return names;
}

// With usageOut and versionOut both false, standard output must be empty.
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
    // Without options fs::copy takes only the files directly inside a folder; the locale tree
    // below is copied with its subfolders.
    fs::copy(fs::path(VH_HOST_EXE).parent_path() / "web-extension", dir / "web-extension");
    fs::copy(fs::path(VH_HOST_EXE).parent_path() / "locale", dir / "locale",
             fs::copy_options::recursive);
    // Taken after the copies and before the first run. All cases share the folder, so anything one
    // run leaves behind fails its own check and those that follow.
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
            // rfind with position 0 can match only at the very start, so this tests a prefix
            // without searching the rest.
            EXPECT_EQ(outcome.out.rfind("用法：varnholt ", 0), 0u) << name;
        } else if (c.versionOut) {
            // Compared whole, so neither an extra line nor a missing newline passes.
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
    // Status 1 sets a failed start apart from misuse, which gives 2. The listing is not compared
    // here, since this run is a real start.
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
        // Whole NAME=value settings; RunHost clears the inherited language variables first, so a
        // row's outcome does not depend on the tester's own locale.
        std::vector<std::string> language;
        std::string usage, misuse;
    };
    const std::string chinese = "用法：varnholt ", english = "Usage: varnholt ";
    // The rows pin the precedence: LC_ALL beats LANG, LANGUAGE beats LANG, and LANGUAGE is a list
    // tried in order, so "de:en" ends at English. German alone, C or no setting at all leaves the
    // built-in Chinese.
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
        // Two runs for each row, because help goes to standard output and misuse to standard
        // error, and both must follow the locale.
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
    // Writes to /dev/full fail with ENOSPC, which stands in for the full disk. Without the device
    // the test could prove nothing, so it stops here.
    ASSERT_GE(full, 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(full, STDOUT_FILENO);
        unsetenv("DISPLAY");
        execl(VH_HOST_EXE, VH_HOST_EXE, "--version", static_cast<char*>(nullptr));
        // 127 differs from the 1 expected below, so a failed exec cannot pass for a reported write
        // error.
        _exit(127);
    }
    close(full);
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, hence the assertion before it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// `varnholt --check-settings [FILE]` as an administrator runs it before a
// roll-out: every problem with its line in the locale's language, what the
// program will use, and a status a script can test.
class CheckSettingsRun : public ::testing::Test {
protected:
    // Declared first because the initialisers below build their paths from it; members are
    // initialised in order of declaration.
    TempDir dir;
    std::string exe = dir / "varnholt";
    // The same certificate twice, in PEM and in DER form, both made by SetUp.
    std::string ca = dir / "ca.pem", der = dir / "ca.der";

    void SetUp() override {
        // Readable by nobody too, for the permission case.
        chmod(dir.path().c_str(), 0755);
        fs::copy_file(VH_HOST_EXE, exe);
        fs::copy(fs::path(VH_HOST_EXE).parent_path() / "locale", dir / "locale",
                 fs::copy_options::recursive);
        // Creates a fresh self-signed certificate for each test, so none stored with the tests can
        // expire. The && makes a failure of either openssl call fail the assertion, and a fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_EQ(
            std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=CA "
                         "-keyout " +
                         dir / "ca.key" + " -out " + ca + " >/dev/null 2>&1 && openssl x509 -in " +
                         ca + " -outform der -out " + der)
                            .c_str()),
            0);
    }
    // A settings file in `dir`, its path.
    std::string Settings(const std::string& name, const std::string& text) {
        WriteFile(dir / name, text);
        return dir / name;
    }
};

// Each case checks one file and looks for the expected lines in the report. Files that differ only
// in the environment show the same findings in Chinese and in English.
TEST_F(CheckSettingsRun, ProblemsWithTheirLinesWhatIsUsedAndTheStatusInBothLanguages) {
    const std::string good = Settings("good.conf",
                                      "[Console]\nPublicUrl=https://p.example\n"
                                      "CaFile=" +
                                          ca + "\n");
    const std::string bad =
        Settings("bad.conf",
                 "\xEF\xBB\xBF; the corp console\n[Console]\n"
                 "IntranetUrl=https://c.example/desk # ticket 4711\n"
                 "this line is no setting\n[console]\nPublicUrl=https://p.example\n");
    const std::string derFile = Settings("der.conf", "[Console]\nCaFile=" + der + "\n");
    const std::string missingCa =
        Settings("missing-ca.conf", "[Console]\nCaFile=" + dir / "nowhere.pem" + "\n");
    // Opening a FIFO for reading normally blocks until a writer comes, so the check has to notice
    // the file type instead of hanging on it.
    const std::string fifo = dir / "fifo.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string fifoCa = Settings("fifo-ca.conf", "[Console]\nCaFile=" + fifo + "\n");
    // One bad path counts as two problems: the line that is not absolute, and the CA file that
    // therefore cannot be used.
    const std::string relative = Settings("relative.conf", "[Console]\nCaFile=corp.pem\n");
    struct Case {
        std::string file;
        std::vector<std::string> environment;
        int status;
        std::vector<std::string> lines;  // each a whole line of standard output
    };
    const std::string en = "LANGUAGE=en";
    const Case cases[] = {
        {good,
         {},
         0,
         {"设置文件：" + good, "程序将使用：", "  IntranetUrl=http://localhost:7511（内置）",
          "  PublicUrl=https://p.example（第 2 行）", "  CaFile=" + ca + "（第 3 行）：1 个证书",
          "没有问题。"}},
        {good,
         {en},
         0,
         {"Settings file: " + good,
          "The program will use:", "  IntranetUrl=http://localhost:7511 (built in)",
          "  PublicUrl=https://p.example (line 2)",
          "  CaFile=" + ca + " (line 3): 1 certificate(s)", "No problems found."}},
        {bad,
         {},
         1,
         {bad + ":3: 值后的注释“# ticket 4711”不属于值；使用 IntranetUrl=https://c.example/desk",
          bad + ":4: 不是设置（键=值）、组（[组名]）或注释（# 或 ;）；已忽略此行",
          bad + ":6: 不读取组 [console] 中的设置：是否应为 [Console]？",
          "  IntranetUrl=https://c.example/desk（第 3 行）", "有 3 个问题。"}},
        {bad,
         {en},
         1,
         {bad + ":3: the comment '# ticket 4711' after the value is not part of it; using "
                "IntranetUrl=https://c.example/desk",
          bad + ":4: not a setting (key=value), a group ([name]) or a comment (# or ;); this "
                "line is ignored",
          bad + ":6: the settings in the group [console] are not read: did you mean [Console]?",
          "3 problem(s) found."}},
        {derFile, {}, 0, {"  CaFile=" + der + "（第 2 行）：1 个证书（DER 格式）", "没有问题。"}},
        {missingCa,
         {en},
         1,
         {"  CaFile=" + dir / "nowhere.pem" + " (line 2): cannot be used (no such file)",
          "1 problem(s) found."}},
        {fifoCa, {}, 1, {"  CaFile=" + fifo + "（第 2 行）：无法使用（不是普通文件）"}},
        {relative,
         {en},
         1,
         {relative + ":2: CaFile=corp.pem is not an absolute path, so the CA file is not used",
          "  CaFile=corp.pem (line 2): cannot be used (not an absolute path)",
          "2 problem(s) found."}},
        {dir / "none.conf",
         {en},
         1,
         {dir / "none.conf" + ": cannot be read (No such file or directory); using the built-in "
                              "settings"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--check-settings", c.file};
        const Outcome outcome = RunHost(dir, exe, arguments, c.environment);
        const std::string name = c.file + (c.environment.empty() ? "" : " " + c.environment[0]);
        EXPECT_EQ(outcome.status, c.status) << name << "\n" << outcome.out;
        // Problems are the report itself, so they belong on standard output; standard error stays
        // empty even when the status is 1.
        EXPECT_EQ(outcome.err, "") << name;
        // Newlines around both texts make each match a whole line, the first line of the output
        // included. Order is not checked, and further lines are allowed.
        for (const std::string& line : c.lines)
            EXPECT_NE(("\n" + outcome.out).find("\n" + line + "\n"), std::string::npos)
                << name << ": no line\n"
                << line << "\nin\n"
                << outcome.out;
    }
}

TEST_F(CheckSettingsRun, WithoutAFileItChecksTheOneTheProgramReads) {
    TempDir first, second;
    // Only the second folder gets a settings file, so the search must go past the first without
    // stopping.
    fs::create_directories(second / "varnholt");
    WriteFile(second / "varnholt/varnholt.conf", "[Console]\nPublicUrl=https://p.example\n");
    const Outcome found =
        RunHost(dir, exe, {"--check-settings"},
                {"XDG_CONFIG_DIRS=" + first.path() + ":" + second.path(), "LANGUAGE=en"});
    EXPECT_EQ(found.status, 0) << found.out;
    EXPECT_EQ(found.out.rfind("Settings file: " + second.path() + "/varnholt/varnholt.conf\n", 0),
              0u)
        << found.out;

    // No settings file anywhere is a normal installation and gives status 0, whereas a file named
    // on the command line that cannot be read gives 1.
    const Outcome none =
        RunHost(dir, exe, {"--check-settings"}, {"XDG_CONFIG_DIRS=" + first.path(), "LANGUAGE=en"});
    EXPECT_EQ(none.status, 0) << none.out;
    EXPECT_EQ(none.out.rfind("No settings file (varnholt/varnholt.conf is in none of " +
                                 first.path() + "); using the built-in settings.\n",
                             0),
              0u)
        << none.out;
}

TEST_F(CheckSettingsRun, ACaFileTheUserMayNotReadNamesTheUser) {
    // Root reads every file, so the check runs as nobody then, as a desk's
    // user would, on a file only root may read.
    const std::string locked = dir / "locked.pem";
    fs::copy_file(ca, locked);
    // As root, mode 0600 shuts out nobody while root keeps access; as an ordinary user, mode 0
    // shuts out even the owner.
    chmod(locked.c_str(), geteuid() == 0 ? 0600 : 0);
    const std::string file = Settings("locked.conf", "[Console]\nCaFile=" + locked + "\n");
    // The settings file itself must stay readable whatever the umask, or the run would fail before
    // it reached the CA file.
    chmod(file.c_str(), 0644);
    const std::string user = geteuid() == 0 ? "nobody" : getenv("USER");
    // setpriv drops the user, group and supplementary groups and then executes the host, whose
    // exit status is thus the one seen here. The output files are opened before the drop, so
    // nobody needs no right to write in `dir`.
    const Outcome outcome = geteuid() == 0
                                ? RunHost(dir, "/usr/bin/setpriv",
                                          {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                           exe, "--check-settings", file},
                                          {"LANGUAGE=en"})
                                : RunHost(dir, exe, {"--check-settings", file}, {"LANGUAGE=en"});
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("  CaFile=" + locked + " (line 2): cannot be used (user " + user +
                               " may not read it)\n"),
              std::string::npos)
        << outcome.out << outcome.err;
}

}  // namespace
