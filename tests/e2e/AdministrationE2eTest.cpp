// What an administrator sets for every desk: the system settings file that
// names the organisation's console, and the internal authority that signed
// its certificate.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2eFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Runs `command` through the shell; true when it succeeded.
bool Shell(const std::string& command) {
    // The redirection is appended to the text, so it covers only the last command of a list. Paths
    // are pasted in unquoted and must be free of spaces and shell characters.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A certificate authority of the test's own and a server certificate it
// signed for `names` (an openssl subjectAltName list).
struct TestCertificates {
    // Paths of PEM files, not their contents.
    std::string ca, cert, key;

    // The authority has to exist before Sign runs, which reads both its certificate and its key
    // from the folder.
    TestCertificates(const TempDir& dir, const std::string& names)
        : ca(dir / "ca.pem"), cert(dir / "server.pem"), key(dir / "server.key"), m_dir(dir) {
        EXPECT_TRUE(
            Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Test CA' "
                  "-keyout " +
                  m_dir / "ca.key" + " -out " + ca));
        Sign(names, "server");
    }
    // Another server certificate of the same authority, in `<stem>.pem` with
    // its key in `<stem>.key`.
    void Sign(const std::string& names, const std::string& stem) const {
        // Works in two steps: a new key with a signing request, then the authority's signature on
        // that request. The names travel in the extensions file given to the second step, because
        // openssl does not take them over from a request by default.
        const std::string request = m_dir / (stem + ".csr"), extensions = m_dir / (stem + ".cnf");
        WriteFile(extensions, "subjectAltName=" + names + "\n");
        EXPECT_TRUE(Shell("openssl req -newkey rsa:2048 -nodes -subj '/CN=console' -keyout " +
                          m_dir / (stem + ".key") + " -out " + request));
        EXPECT_TRUE(Shell("openssl x509 -req -in " + request + " -CA " + ca + " -CAkey " +
                          m_dir / "ca.key" + " -CAcreateserial -days 2 -extfile " + extensions +
                          " -out " + m_dir / (stem + ".pem")));
    }

private:
    // Only a reference, so the folder must outlive this object; the tests declare the folder
    // first.
    const TempDir& m_dir;
};

// An https console on loopback `address` serving `page` at every path (and
// /redirect?URL as a 302 to URL), which logs every request path.
class TlsConsole {
public:
    // Starts the server as a child process and returns once it has printed its port on standard
    // output, so Url() is complete from then on. If no line comes, the port stays 0.
    TlsConsole(const std::string& cert, const std::string& key, const std::string& page,
               const std::string& address = "127.0.0.1")
        : m_log(m_dir / "requests.log"), m_address(address) {
        const std::string pageFile = m_dir / "page.html";
        WriteFile(pageFile, page);
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        m_pid = fork();
        if (m_pid == 0) {
            // The child's standard output becomes the pipe, which is how the port gets back to the
            // test.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(VH_TLS_CONSOLE, VH_TLS_CONSOLE, cert.c_str(), key.c_str(), pageFile.c_str(),
                  m_log.c_str(), address.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the forked copy without running the test
            // program's exit handlers or flushing its buffers a second time.
            _exit(127);
        }
        // The parent must drop its own write end, or fgets would wait forever for a child that
        // died before printing.
        close(out[1]);
        char line[16] = {};
        FILE* portLine = fdopen(out[0], "r");
        if (fgets(line, sizeof line, portLine) != nullptr) m_port = std::atoi(line);
        // Closes the pipe's read end too, since fdopen took it over.
        fclose(portLine);
    }
    ~TlsConsole() {
        // This body runs before the members are destroyed, so the server has ended and been reaped
        // before its page and log are deleted with m_dir.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    std::string Url() const { return "https://" + m_address + ":" + std::to_string(m_port) + "/"; }
    // Reads the log afresh on each call, so it can be polled while the server runs. The whole line
    // must match, query included: "/report" does not find "/report?other".
    bool WasRequested(const std::string& path) const {
        std::ifstream log(m_log);
        for (std::string line; std::getline(log, line);)
            if (line == path) return true;
        return false;
    }
    // A log that does not exist counts as empty, because peek on a stream that failed to open also
    // returns end of file.
    bool NothingRequested() const {
        std::ifstream log(m_log);
        return log.peek() == std::ifstream::traits_type::eof();
    }

private:
    // Declared before m_log, whose initial value is a path inside it; members are initialised in
    // this order.
    TempDir m_dir;
    std::string m_log;
    std::string m_address;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Adds a system configuration folder of the test's own to the host fixture. A test writes its
// settings first and then calls StartWith, which points the host at that folder.
class AdministrationE2eTest : public HostE2eTest {
protected:
    // Stays empty in a test, or a part of one, that wants the host to run without a settings file.
    TempDir config;

    // A settings file in the host's own system configuration folder.
    std::string WriteSettings(const std::string& text) {
        // Does no harm when the folder exists already, so a test may call this again for its next
        // host.
        std::filesystem::create_directories(config / "varnholt");
        WriteFile(config / "varnholt/varnholt.conf", text);
        return config / "varnholt/varnholt.conf";
    }
    // Starts the host with these built-in endpoints and the settings folder.
    void StartWith(const std::string& intranetUrl, const std::string& publicUrl) {
        // XDG_CONFIG_DIRS replaces the machine's own system folders, so settings installed there
        // cannot change the result.
        host->Start({"VARNHOLT_INTRANET_URL=" + intranetUrl, "VARNHOLT_PUBLIC_URL=" + publicUrl,
                     "XDG_CONFIG_DIRS=" + config.path()});
        // A fatal failure here ends only this function; the calling test carries on to its own
        // checks.
        ASSERT_NE(WaitForHostWindow(display, kDeadlineMs), 0u) << host->Trace();
    }
};

// Lets the server's log tell whether the page had the bridge: the path ends in "function" if it
// did and in "undefined" if not, since typeof raises no error for a missing name.
const std::string kReportBridge = "<script>fetch('/report?b2c=' + typeof b2c);</script>";

TEST_F(AdministrationE2eTest, TheSettingsFileNamesTheConsoleWhichGetsTheBridge) {
    StartIntranet();
    intranet->Serve("/desk", ColourPage("#204060", "fetch('/report?b2c=' + typeof b2c);"));
    const std::string file = WriteSettings("[Console]\nIntranetUrl=" + intranet->Url() +
                                           "/desk\nPublicUrl=" + LoopbackUrl(down.port()) + "\n");
    // The built-in endpoints are never served.
    StartWith(LoopbackUrl(down.port()), LoopbackUrl(down.port()));
    // One request proves both that the file's address was used and that the page there got the
    // bridge.
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_NE(host->Trace().find("Settings " + file + ": intranet " + intranet->Url() + "/desk"),
              std::string::npos)
        << host->Trace();
}

TEST_F(AdministrationE2eTest, ALineThatIsNoSettingIsNamedAndTheFilesOtherLinesHold) {
    StartIntranet();
    StartPublic();
    // The built-in console is served as well, so a host that wrongly fell back to it would leave a
    // request behind.
    intranet->Serve("/", ColourPage("#204060", "fetch('/report?built-in');"));
    publicServer->Serve("/", ColourPage("#204060", "fetch('/report?configured');"));
    // Saved by an editor that writes a byte-order mark, with INI habits.
    const std::string file = WriteSettings(
        "\xEF\xBB\xBF; the organisation's console\n[Console]\n"
        "IntranetUrl = " +
        publicServer->Url() + "   # ticket 4711\nthis line is no setting\n");
    StartWith(intranet->Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return publicServer->WasRequested("/report?configured"); }))
        << host->Trace();
    EXPECT_NE(host->Trace().find("Settings " + file + ":3: 值后的注释“# ticket 4711”不属于值"),
              std::string::npos)
        << host->Trace();
    EXPECT_NE(host->Trace().find("Settings " + file + ":4: 不是设置"), std::string::npos)
        << host->Trace();
    EXPECT_TRUE(intranet->Requests().empty());
}

TEST_F(AdministrationE2eTest, ASettingsFileThatIsAFifoIsRefusedAndTheBuiltInConsoleLoads) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#204060", "fetch('/report?built-in');"));
    std::filesystem::create_directories(config / "varnholt");
    const std::string file = config / "varnholt/varnholt.conf";
    // Nobody ever writes to this pipe, so a host that opened it in the ordinary blocking way would
    // hang before loading anything.
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    StartWith(intranet->Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?built-in"); }))
        << host->Trace();
    EXPECT_NE(host->Trace().find("Settings " + file + ": 无法读取（不是普通文件）；使用内置设置"),
              std::string::npos)
        << host->Trace();
}

TEST_F(AdministrationE2eTest, AnInternalAuthoritysConsoleLoadsOnlyWithItsCaFile) {
    TempDir certificatesDir;
    // The certificate does name the console's address, so the unknown authority is the only reason
    // to refuse it.
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    const TlsConsole console(certificates.cert, certificates.key, kReportBridge);

    // Without the CA file: the host's page says why, and nothing of the
    // console ran.
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + console.Url() +
                                   ": 服务器的证书由不受信任的机构签发"))
        << host->Trace();
    EXPECT_FALSE(console.WasRequested("/report?b2c=function"));
    // The second run needs a new process, started after the settings file has been written.
    host.reset();

    // With it, the console loads with its bridge.
    WriteSettings("[Console]\nCaFile=" + certificates.ca + "\n");
    host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return console.WasRequested("/report?b2c=function"); }))
        << host->Trace();
    // The console must load at the first try; a failure followed by a successful retry would not
    // do.
    EXPECT_EQ(host->TraceCount("Console unreachable"), 0) << host->Trace();
}

TEST_F(AdministrationE2eTest, TheCaFileNeverVouchesForACertificateOfAnotherName) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "DNS:console.corp.example");
    const TlsConsole console(certificates.cert, certificates.key, kReportBridge);
    WriteSettings("[Console]\nCaFile=" + certificates.ca + "\n");
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + console.Url() +
                                   ": 服务器的证书不属于 127.0.0.1"))
        << host->Trace();
    EXPECT_FALSE(console.WasRequested("/report?b2c=function"));
}

// A CA file that vouches for nothing says why on the host's page, never that
// the wrong authority signed the certificate.
TEST_F(AdministrationE2eTest, ACaFileThatCannotBeUsedIsNamedWithItsReasonOnTheHostsPage) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    const TlsConsole console(certificates.cert, certificates.key, kReportBridge);
    const std::string fifo = certificatesDir / "fifo.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // A readable PEM file that holds a private key and no certificate.
    WriteFile(certificatesDir / "key.pem", ReadFile(certificates.key));
    // The reason is the exact text between the file's path and the retry notice in the trace.
    struct Case {
        std::string caFile;
        std::string reason;
    };
    const Case cases[] = {
        {certificatesDir / "missing.pem", "没有这个文件"},
        // Read without blocking: the window's main loop never waits on it.
        {fifo, "不是普通文件"},
        {certificatesDir / "key.pem", "其中没有证书（PEM 的 BEGIN CERTIFICATE 段）"},
        {"ca.pem", "不是绝对路径"},
    };
    for (const Case& c : cases) {
        WriteSettings("[Console]\nCaFile=" + c.caFile + "\n");
        // Each case gets its own host, because the settings are written anew before it starts.
        host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
        StartWith(console.Url(), LoopbackUrl(down.port()));
        EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + console.Url() +
                                       ": 无法使用设置的证书文件 " + c.caFile + "：" + c.reason +
                                       "; retry in "))
            << host->Trace();
        // The message that blames the signing authority would send an administrator after the
        // wrong fault.
        EXPECT_EQ(host->TraceCount("没有签发此证书"), 0) << host->Trace();
        host.reset();
    }
    // The server and its log last through all the cases, so this one check covers every host
    // started above.
    EXPECT_FALSE(console.WasRequested("/report?b2c=function"));
}

TEST_F(AdministrationE2eTest, ACaFileInDerLoadsTheConsole) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    const TlsConsole console(certificates.cert, certificates.key, kReportBridge);
    const std::string der = certificatesDir / "ca.der";
    // Same certificate in binary form. Nothing after this line makes sense without it, hence the
    // assertion.
    ASSERT_TRUE(Shell("openssl x509 -in " + certificates.ca + " -outform der -out " + der));
    WriteSettings("[Console]\nCaFile=" + der + "\n");
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return console.WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_EQ(host->TraceCount("Console unreachable"), 0) << host->Trace();
}

// One way for the console's page to lead to another host. The functions are plain pointers, so the
// lambdas below must not capture anything.
struct ElsewhereCase {
    const char* name;
    // Console page script that sends the operator to `other`, a JavaScript
    // string expression.
    std::string (*send)(const std::string& other);
    bool click;  // the operator clicks the page first
};

// GoogleTest finds this by the argument's namespace and shows the name instead of the raw bytes of
// the struct.
void PrintTo(const ElsewhereCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes only the parameter interface, since the fixture it extends is already a test class.
class CaFileScopeE2eTest : public AdministrationE2eTest,
                           public ::testing::WithParamInterface<ElsewhereCase> {};

// The CA file counts for the console's host alone. The other server's certificate has the same
// signer and the right address, so the only thing against it is that it is not the console.
TEST_P(CaFileScopeE2eTest, AnotherHostSignedByTheCaFileStillFailsWhileTheConsoleLoads) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    certificates.Sign("IP:127.0.0.2", "other");
    const TlsConsole other(certificatesDir / "other.pem", certificatesDir / "other.key",
                           "<script>fetch('/report?other');</script>", "127.0.0.2");
    // The page leaves only after its report has been answered, so going away cannot cancel the
    // request that the test waits for next.
    const TlsConsole console(
        certificates.cert, certificates.key,
        "<body style='margin:0;height:100%'><script>fetch('/report?b2c=' + typeof b2c)"
        ".then(function () {" +
            GetParam().send("'" + other.Url() + "'") + "});</script>");
    WriteSettings("[Console]\nCaFile=" + certificates.ca + "\n");
    StartWith(console.Url(), LoopbackUrl(down.port()));
    ASSERT_TRUE(Eventually([&] { return console.WasRequested("/report?b2c=function"); }))
        << host->Trace();
    // Only the pop-up case needs this: its script opens the window from a click handler.
    if (GetParam().click) {
        const Window window = WaitForHostWindow(display, kDeadlineMs);
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + 500, g.y + 400));
    }

    EXPECT_TRUE(host->WaitForTrace("Certificate of 127.0.0.2 not trusted: flags 0x"))
        << host->Trace();
    // Exactly one refusal is expected, and it must give the reason that the address is not the
    // console's.
    EXPECT_EQ(host->TraceCount("; " + other.Url() + " is not the console's\n"), 1) << host->Trace();
    EXPECT_EQ(host->TraceCount("Certificate of 127.0.0.2 verified"), 0) << host->Trace();
    // The counterpart: in the same run the console itself was verified by the CA file.
    EXPECT_EQ(host->TraceCount("Certificate of 127.0.0.1 verified by " + certificates.ca), 1)
        << host->Trace();
    // The connection must fail during the TLS handshake, before any request path is sent.
    EXPECT_TRUE(other.NothingRequested());
}

// The three ways differ in who starts the load: the page, a redirect answered by the console's
// server, or a new window.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaFileScopeE2eTest,
    ::testing::Values(ElsewhereCase{"a console link",
                                    [](const std::string& other) {
                                        return "location.href = " + other + ";";
                                    },
                                    false},
                      ElsewhereCase{"the console's own redirect",
                                    [](const std::string& other) {
                                        // The navigation begins at the console's own address, and
                                        // only the 302 answer leads to the other host, so checking
                                        // just the first address would miss it.
                                        return "location.href = '/redirect?' + " + other + ";";
                                    },
                                    false},
                      ElsewhereCase{"a pop-up the console opens",
                                    [](const std::string& other) {
                                        // Opened inside the handler because a pop-up needs the
                                        // operator's gesture; this is why the case sets click to
                                        // true.
                                        return "document.onclick = function () { window.open(" +
                                               other + "); };";
                                    },
                                    true}));

}  // namespace
