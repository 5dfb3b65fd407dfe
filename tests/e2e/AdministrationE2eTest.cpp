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
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A certificate authority of the test's own and a server certificate it
// signed for `names` (an openssl subjectAltName list).
struct TestCertificates {
    std::string ca, cert, key;

    TestCertificates(const TempDir& dir, const std::string& names)
        : ca(dir / "ca.pem"), cert(dir / "server.pem"), key(dir / "server.key") {
        const std::string caKey = dir / "ca.key", request = dir / "server.csr",
                          extensions = dir / "san.cnf";
        WriteFile(extensions, "subjectAltName=" + names + "\n");
        EXPECT_TRUE(
            Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Test CA' "
                  "-keyout " +
                  caKey + " -out " + ca));
        EXPECT_TRUE(Shell("openssl req -newkey rsa:2048 -nodes -subj '/CN=console' -keyout " + key +
                          " -out " + request));
        EXPECT_TRUE(Shell("openssl x509 -req -in " + request + " -CA " + ca + " -CAkey " + caKey +
                          " -CAcreateserial -days 2 -extfile " + extensions + " -out " + cert));
    }
};

// An https console on 127.0.0.1 serving `page` at every path, which logs
// every request path.
class TlsConsole {
public:
    TlsConsole(const TempDir& dir, const TestCertificates& certificates, const std::string& page)
        : m_log(dir / "requests.log") {
        const std::string pageFile = dir / "page.html";
        WriteFile(pageFile, page);
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(VH_TLS_CONSOLE, VH_TLS_CONSOLE, certificates.cert.c_str(),
                  certificates.key.c_str(), pageFile.c_str(), m_log.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[16] = {};
        FILE* portLine = fdopen(out[0], "r");
        if (fgets(line, sizeof line, portLine) != nullptr) m_port = std::atoi(line);
        fclose(portLine);
    }
    ~TlsConsole() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }
    bool WasRequested(const std::string& path) const {
        std::ifstream log(m_log);
        for (std::string line; std::getline(log, line);)
            if (line == path) return true;
        return false;
    }

private:
    std::string m_log;
    pid_t m_pid = -1;
    int m_port = 0;
};

class AdministrationE2eTest : public HostE2eTest {
protected:
    TempDir config;

    // A settings file in the host's own system configuration folder.
    std::string WriteSettings(const std::string& text) {
        std::filesystem::create_directories(config / "varnholt");
        WriteFile(config / "varnholt/varnholt.conf", text);
        return config / "varnholt/varnholt.conf";
    }
    // Starts the host with these built-in endpoints and the settings folder.
    void StartWith(const std::string& intranetUrl, const std::string& publicUrl) {
        host->Start({"VARNHOLT_INTRANET_URL=" + intranetUrl, "VARNHOLT_PUBLIC_URL=" + publicUrl,
                     "XDG_CONFIG_DIRS=" + config.path()});
        ASSERT_NE(WaitForHostWindow(display, kDeadlineMs), 0u) << host->Trace();
    }
};

const std::string kReportBridge = "<script>fetch('/report?b2c=' + typeof b2c);</script>";

TEST_F(AdministrationE2eTest, TheSettingsFileNamesTheConsoleWhichGetsTheBridge) {
    StartIntranet();
    intranet->Serve("/desk", ColourPage("#204060", "fetch('/report?b2c=' + typeof b2c);"));
    const std::string file = WriteSettings("[Console]\nIntranetUrl=" + intranet->Url() +
                                           "/desk\nPublicUrl=" + LoopbackUrl(down.port()) + "\n");
    // The built-in endpoints are never served.
    StartWith(LoopbackUrl(down.port()), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_NE(host->Trace().find("Settings " + file + ": intranet " + intranet->Url() + "/desk"),
              std::string::npos)
        << host->Trace();
}

TEST_F(AdministrationE2eTest, ALineThatIsNoSettingIsNamedAndTheFilesOtherLinesHold) {
    StartIntranet();
    StartPublic();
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
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    const TlsConsole console(certificatesDir, certificates, kReportBridge);

    // Without the CA file: the host's page says why, and nothing of the
    // console ran.
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + console.Url() +
                                   ": 服务器的证书由不受信任的机构签发"))
        << host->Trace();
    EXPECT_FALSE(console.WasRequested("/report?b2c=function"));
    host.reset();

    // With it, the console loads with its bridge.
    WriteSettings("[Console]\nCaFile=" + certificates.ca + "\n");
    host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return console.WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_EQ(host->TraceCount("Console unreachable"), 0) << host->Trace();
}

TEST_F(AdministrationE2eTest, TheCaFileNeverVouchesForACertificateOfAnotherName) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "DNS:console.corp.example");
    const TlsConsole console(certificatesDir, certificates, kReportBridge);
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
    const TlsConsole console(certificatesDir, certificates, kReportBridge);
    const std::string fifo = certificatesDir / "fifo.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    WriteFile(certificatesDir / "key.pem", ReadFile(certificates.key));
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
        host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
        StartWith(console.Url(), LoopbackUrl(down.port()));
        EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + console.Url() +
                                       ": 无法使用设置的证书文件 " + c.caFile + "：" + c.reason +
                                       "; retry in "))
            << host->Trace();
        EXPECT_EQ(host->TraceCount("没有签发此证书"), 0) << host->Trace();
        host.reset();
    }
    EXPECT_FALSE(console.WasRequested("/report?b2c=function"));
}

TEST_F(AdministrationE2eTest, ACaFileInDerLoadsTheConsole) {
    TempDir certificatesDir;
    const TestCertificates certificates(certificatesDir, "IP:127.0.0.1");
    const TlsConsole console(certificatesDir, certificates, kReportBridge);
    const std::string der = certificatesDir / "ca.der";
    ASSERT_TRUE(Shell("openssl x509 -in " + certificates.ca + " -outform der -out " + der));
    WriteSettings("[Console]\nCaFile=" + der + "\n");
    StartWith(console.Url(), LoopbackUrl(down.port()));
    EXPECT_TRUE(Eventually([&] { return console.WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_EQ(host->TraceCount("Console unreachable"), 0) << host->Trace();
}

}  // namespace
