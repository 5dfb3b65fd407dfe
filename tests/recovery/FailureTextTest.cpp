/*
 * Checks the Chinese texts that tell an operator why a load or download failed, and those that
 * explain a certificate problem to an administrator. The first two functions map an error's domain
 * and code to one text; the other two return a reason and an advice separately. Reasons are
 * compared whole, advice only by a telling piece, so its remaining wording can change without
 * breaking a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/recovery/CertificateTrouble.h"
#include "host/recovery/LoadErrorText.h"

namespace {

// An unknown cause falls back to a general text with the engine's message in brackets, so that the
// detail isn't lost.
TEST(LoadErrorText, KnownCausesInTheOperatorsWordsOthersKeepTheEnginesMessage) {
    struct Case {
        std::string domain;
        int code;
        std::string expected;
    };
    // A code means something only within its domain, so both are needed for the lookup. The last
    // two rows are causes without a text of their own, one of them in a domain that has known
    // causes too.
    const Case cases[] = {
        {"g-io-error-quark", G_IO_ERROR_CONNECTION_REFUSED, "服务器拒绝了连接"},
        {"g-io-error-quark", G_IO_ERROR_TIMED_OUT, "连接超时"},
        {"g-resolver-error-quark", 0, "找不到服务器（域名解析失败）"},
        {"WebKitNetworkError", 300, "网络传输出错"},
        // The engine's libsoup 2 build.
        {"soup-http-error-quark", 4, "无法连接到服务器"},
        {"soup-http-error-quark", 2, "找不到服务器（域名解析失败）"},
        {"g-io-error-quark", G_IO_ERROR_PERMISSION_DENIED, "网络错误（Engine says no）"},
        {"soup-session-error-quark", 7, "网络错误（Engine says no）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadErrorText(c.domain, c.code, "Engine says no"), c.expected)
            << c.domain << " " << c.code;
}

// Unlike the load text, the fallback here is the bare general text, as the function isn't even
// given the engine's message.
TEST(DownloadErrorText, EveryEngineCauseInTheOperatorsWordsWithoutTheEnginesMessage) {
    struct Case {
        std::string domain;
        int code;
        std::string expected;
    };
    // Code 498 shares its domain with three known codes and still gets the general text, so the
    // domain alone doesn't settle the cause.
    const Case cases[] = {
        {"WebKitDownloadError", 499, "连接意外中断"},
        {"WebKitDownloadError", 400, "下载已取消"},
        {"WebKitDownloadError", 401, "无法写入下载文件夹"},
        {"WebKitDownloadError", 498, "网络错误"},
        {"g-io-error-quark", G_IO_ERROR_CONNECTION_CLOSED, "连接意外中断"},
        {"g-resolver-error-quark", 0, "找不到服务器（域名解析失败）"},
        {"WebKitNetworkError", 300, "网络传输出错"},
        {"soup-session-error-quark", 7, "网络错误"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadErrorText(c.domain, c.code), c.expected) << c.domain << " " << c.code;
}

TEST(ExplainCertificate, SaysWhyAndWhatTheAdministratorCanDo) {
    struct Case {
        const char* name;
        GTlsCertificateFlags problems;
        std::string caFile;
        std::string reason;  // the whole reason
        std::string advice;  // a piece of the advice
    };
    // Two problems at once, to fix which of them is reported. The cast is needed because combining
    // two enum values with | gives an int in C++.
    const auto both = static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_UNKNOWN_CA |
                                                        G_TLS_CERTIFICATE_BAD_IDENTITY);
    // The CA file changes the advice but not the reason: with none set, the advice names the
    // setting to add; with one set, it says that this file did not sign the certificate.
    const Case cases[] = {
        {"unknown issuer, no CA file", G_TLS_CERTIFICATE_UNKNOWN_CA, "",
         "服务器的证书由不受信任的机构签发",
         "/etc/xdg/varnholt/varnholt.conf 的 [Console] 组中用 CaFile="},
        {"unknown issuer, another CA file", G_TLS_CERTIFICATE_UNKNOWN_CA, "/etc/ssl/ca.pem",
         "服务器的证书由不受信任的机构签发", "/etc/ssl/ca.pem 没有签发此证书"},
        {"expired", G_TLS_CERTIFICATE_EXPIRED, "", "服务器的证书已过期", "更换有效的证书"},
        {"wrong name wins over the issuer", both, "", "服务器的证书不属于 h.corp", "签发给此地址"},
        {"not yet valid", G_TLS_CERTIFICATE_NOT_ACTIVATED, "", "服务器的证书尚未生效",
         "日期和时间"},
        {"anything else", G_TLS_CERTIFICATE_GENERIC_ERROR, "", "服务器的证书不受信任",
         "检查服务器的证书"},
    };
    for (const Case& c : cases) {
        const CertificateExplanation explanation =
            ExplainCertificate(c.problems, "h.corp", c.caFile, "/etc/xdg/varnholt/varnholt.conf");
        EXPECT_EQ(explanation.reason, c.reason) << c.name;
        EXPECT_NE(explanation.advice.find(c.advice), std::string::npos)
            << c.name << ": " << explanation.advice;
    }
}

// Each fault is tested with the reason text that goes with it, which the function must pass on
// unchanged behind the file's path. The advice depends on the fault, and several faults may share
// one.
TEST(ExplainCaFileFault, NamesTheFileWhyAndWhatTheAdministratorShouldDo) {
    struct Case {
        CaFileFault fault;
        std::string reason;  // as the CA file said it
        std::string advice;  // a piece of the advice
    };
    const Case cases[] = {
        {CaFileFault::NotAbsolute, "不是绝对路径",
         "在 /etc/xdg/varnholt/varnholt.conf 中把 CaFile= 写成以 / 开头的完整路径"},
        {CaFileFault::NotFound, "没有这个文件", "放到该位置，或在 /etc/xdg/varnholt/varnholt.conf"},
        {CaFileFault::PermissionDenied, "用户 nobody 无权读取该文件", "chmod 644"},
        {CaFileFault::NotRegular, "不是普通文件", "指向一个普通的证书文件"},
        {CaFileFault::TooLarge, "超过 1048576 字节", "指向一个普通的证书文件"},
        {CaFileFault::NoCertificate, "其中没有证书", "PEM 或 DER 格式"},
        {CaFileFault::NotCertificate, "既不是 PEM 格式也不是 DER 格式的证书", "PEM 或 DER 格式"},
    };
    for (const Case& c : cases) {
        const CertificateExplanation explanation = ExplainCaFileFault(
            c.fault, "/etc/ssl/corp.pem", c.reason, "/etc/xdg/varnholt/varnholt.conf");
        // Never that the wrong authority signed it: the file vouched for nothing.
        EXPECT_EQ(explanation.reason, "无法使用设置的证书文件 /etc/ssl/corp.pem：" + c.reason);
        // Searched for as a piece, since the full advice holds more than the table spells out; the
        // message prints it whole on failure.
        EXPECT_NE(explanation.advice.find(c.advice), std::string::npos)
            << c.reason << ": " << explanation.advice;
    }
}

}  // namespace
