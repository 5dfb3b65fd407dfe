// The administrator's CA file as the host reads it: real files made by the
// test (openssl), each way an administrator gets it wrong named precisely.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/net/CaFileVerification.h"
#include "tests/support/TempDir.h"

namespace {

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// An authority of the test's own and a server certificate it signed for
// 127.0.0.1, with the authority in PEM and in DER, and a second authority.
struct Authorities {
    TempDir dir;
    std::string ca = dir / "ca.pem", der = dir / "ca.der", other = dir / "other.pem",
                server = dir / "server.pem", key = dir / "server.key";

    Authorities() {
        const std::string san = dir / "san.cnf";
        WriteFile(san, "subjectAltName=IP:127.0.0.1\n");
        EXPECT_TRUE(
            Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Test CA' "
                  "-keyout " +
                  dir / "ca.key" + " -out " + ca));
        EXPECT_TRUE(
            Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Other' "
                  "-keyout " +
                  dir / "other.key" + " -out " + other));
        EXPECT_TRUE(Shell("openssl x509 -in " + ca + " -outform der -out " + der));
        EXPECT_TRUE(Shell("openssl req -newkey rsa:2048 -nodes -subj '/CN=console' -keyout " + key +
                          " -out " + dir / "server.csr"));
        EXPECT_TRUE(Shell("openssl x509 -req -in " + dir / "server.csr" + " -CA " + ca +
                          " -CAkey " + dir / "ca.key" + " -CAcreateserial -days 2 -extfile " + san +
                          " -out " + server));
    }
};

Authorities& Shared() {
    static Authorities authorities;
    return authorities;
}

TEST(CaFile, EachFaultNamedPrecisely) {
    Authorities& a = Shared();
    TempDir dir;
    WriteFile(dir / "bundle.pem", ReadFile(a.other) + ReadFile(a.ca));
    WriteFile(dir / "empty.pem", "");
    WriteFile(dir / "key-only.pem", ReadFile(a.key));
    WriteFile(dir / "binary.bin", std::string("\x01\x02\x03garbage\xff", 11));
    std::string broken = ReadFile(a.ca);
    broken[broken.size() / 2] = '!';
    WriteFile(dir / "broken.pem", ReadFile(a.other) + broken);
    WriteFile(dir / "huge.pem", std::string(kMaxCaFileBytes + 1, '#'));
    ASSERT_EQ(mkfifo((dir / "fifo.pem").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.pem");
    struct Case {
        std::string path;
        CaFileFault fault;
        std::string reason;  // a piece of it
        size_t certificates;
        bool der;
    };
    const Case cases[] = {
        {a.ca, CaFileFault::None, "", 1, false},
        {dir / "bundle.pem", CaFileFault::None, "", 2, false},
        {a.der, CaFileFault::None, "", 1, true},
        {"etc/ssl/ca.pem", CaFileFault::NotAbsolute, "不是绝对路径", 0, false},
        {dir / "missing.pem", CaFileFault::NotFound, "没有这个文件", 0, false},
        {dir / "fifo.pem", CaFileFault::NotRegular, "不是普通文件", 0, false},
        {dir / "folder.pem", CaFileFault::NotRegular, "不是普通文件", 0, false},
        {dir / "huge.pem", CaFileFault::TooLarge, "超过 1048576 字节", 0, false},
        {dir / "empty.pem", CaFileFault::NoCertificate, "文件是空的", 0, false},
        {dir / "key-only.pem", CaFileFault::NoCertificate, "其中没有证书", 0, false},
        {dir / "binary.bin", CaFileFault::NotCertificate, "既不是 PEM 格式也不是 DER 格式", 0,
         false},
        {dir / "broken.pem", CaFileFault::NotCertificate, "其中第 2 个证书无法读取", 0, false},
    };
    for (const Case& c : cases) {
        const CaFileRead read = ReadCaFile(c.path);
        EXPECT_EQ(read.fault, c.fault) << c.path << ": " << read.reason;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.path << ": " << read.reason;
        EXPECT_EQ(read.reason.empty(), c.reason.empty()) << c.path << ": " << read.reason;
        EXPECT_EQ(read.certificates.size(), c.certificates) << c.path;
        EXPECT_EQ(read.der, c.der) << c.path;
    }
}

TEST(CaFile, AFileTheUserMayNotReadNamesTheUser) {
    // As root every file is readable: the reader runs as nobody then, as a
    // desk's user would, on a file only root may read.
    Authorities& a = Shared();
    TempDir dir;
    const std::string locked = dir / "locked.pem";
    WriteFile(locked, ReadFile(a.ca));
    ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    }
    chmod(dir.path().c_str(), 0755);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(2);
        }
        const CaFileRead read = ReadCaFile(locked);
        const std::string answer =
            (read.fault == CaFileFault::PermissionDenied ? "yes " : "no ") + read.reason;
        _exit(write(out[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size())
                  ? 0
                  : 3);
    }
    close(out[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string user = geteuid() == 0 ? "nobody" : getpwuid(geteuid())->pw_name;
    EXPECT_EQ(answer, "yes 用户 " + user + " 无权读取该文件");
}

TEST(CaFile, VouchesOnlyForACertificateItsAuthoritySignedForThatName) {
    Authorities& a = Shared();
    TempDir dir;
    WriteFile(dir / "bundle.pem", ReadFile(a.other) + ReadFile(a.ca));
    GTlsCertificate* server = g_tls_certificate_new_from_file(a.server.c_str(), nullptr);
    ASSERT_NE(server, nullptr);
    struct Case {
        const char* name;
        std::string caFile, host;
        GTlsCertificateFlags problems;
    };
    const Case cases[] = {
        {"its authority, PEM", a.ca, "127.0.0.1", GTlsCertificateFlags(0)},
        {"its authority, DER", a.der, "127.0.0.1", GTlsCertificateFlags(0)},
        {"its authority second in a bundle", dir / "bundle.pem", "127.0.0.1",
         GTlsCertificateFlags(0)},
        {"another authority", a.other, "127.0.0.1", G_TLS_CERTIFICATE_UNKNOWN_CA},
        {"another name", a.ca, "127.0.0.2", G_TLS_CERTIFICATE_BAD_IDENTITY},
    };
    for (const Case& c : cases) {
        const CaFileVerdict verdict = VerifyWithCaFile(c.caFile, server, c.host);
        EXPECT_EQ(verdict.fault, CaFileFault::None) << c.name;
        EXPECT_EQ(verdict.problems, c.problems) << c.name;
    }
    const CaFileVerdict missing = VerifyWithCaFile(dir / "missing.pem", server, "127.0.0.1");
    EXPECT_EQ(missing.fault, CaFileFault::NotFound);
    EXPECT_NE(missing.problems, 0);
    g_object_unref(server);
}

}  // namespace
