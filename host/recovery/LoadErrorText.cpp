/*
 * Maps an error's domain and code to a translated text through fixed tables, without keeping any
 * state. KnownErrorText picks the table by domain name and gives null for a pair it has no text
 * for. Both public functions rest on that null: LoadErrorText then wraps the engine's message,
 * while DownloadErrorText, which tries its own domain first, ends in a fixed text.
 */
#include "host/recovery/LoadErrorText.h"

#include <gio/gio.h>

#include "base/Messages.h"
#include "host/recovery/SoupTransportErrors.h"

namespace {

// The engine's own error domain and its transport codes (WebKitNetworkError).
constexpr const char* kEngineNetworkDomain = "WebKitNetworkError";
constexpr int kEngineTransport = 300;
constexpr int kEngineUnknownProtocol = 301;
constexpr int kEngineFileDoesNotExist = 303;

// Null for a code without a text, which sends the caller to its general one. GLib defines
// G_IO_ERROR_CONNECTION_CLOSED as the same value as G_IO_ERROR_BROKEN_PIPE, so a case for the
// latter would be a duplicate label and not compile.
const char* IoErrorText(int code) {
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED: return Tr("服务器拒绝了连接");
        case G_IO_ERROR_TIMED_OUT: return Tr("连接超时");
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE: return Tr("网络不可达");
        case G_IO_ERROR_CONNECTION_CLOSED: return Tr("连接意外中断");
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
        case G_IO_ERROR_PROXY_NOT_ALLOWED: return Tr("代理服务器拒绝或无法转发请求");
        case G_IO_ERROR_HOST_NOT_FOUND: return Tr("找不到服务器（域名解析失败）");
    }
    return nullptr;
}

const char* SoupTransportText(int code) {
    switch (code) {
        case kSoupCantResolve: return Tr("找不到服务器（域名解析失败）");
        case kSoupCantResolveProxy:
        case kSoupCantConnectProxy: return Tr("代理服务器拒绝或无法转发请求");
        case kSoupCantConnect: return Tr("无法连接到服务器");
        case kSoupTlsFailed: return Tr("无法建立安全连接");
        case kSoupIoError: return Tr("连接意外中断");
    }
    return nullptr;
}

// The engine's download errors (WebKitDownloadError).
constexpr const char* kEngineDownloadDomain = "WebKitDownloadError";
constexpr int kEngineDownloadNetwork = 499;
constexpr int kEngineDownloadCancelled = 400;
constexpr int kEngineDownloadDestination = 401;

// The domains are distinct strings, so at most one of these tests sets `known`. For the resolver
// and TLS domains the domain alone decides and `code` is ignored. In the engine's domain 301 gives
// the protocol text, while 302 matches nothing and stays null.
const char* KnownErrorText(const std::string& domain, int code) {
    const char* known = nullptr;
    if (domain == "g-io-error-quark") known = IoErrorText(code);
    if (domain == "g-resolver-error-quark") known = Tr("找不到服务器（域名解析失败）");
    if (domain == "g-tls-error-quark") known = Tr("无法建立安全连接");
    if (domain == kSoupTransportDomain) known = SoupTransportText(code);
    if (domain == kEngineNetworkDomain) {
        if (code == kEngineTransport) known = Tr("网络传输出错");
        if (code == kEngineUnknownProtocol) known = Tr("不支持此地址的协议");
        if (code == kEngineFileDoesNotExist) known = Tr("文件不存在");
    }
    return known;
}

}  // namespace

std::string LoadErrorText(const std::string& domain, int code, const std::string& message) {
    // The null test has to come before the return: a std::string cannot be built from a null
    // pointer.
    if (const char* known = KnownErrorText(domain, code)) return known;
    return FillText(Tr("网络错误（{1}）"), {message});
}

std::string DownloadErrorText(const std::string& domain, int code) {
    // Another code in this domain falls through; KnownErrorText has no entry for the domain
    // either, so it ends in the general text.
    if (domain == kEngineDownloadDomain) {
        if (code == kEngineDownloadNetwork) return Tr("连接意外中断");
        if (code == kEngineDownloadCancelled) return Tr("下载已取消");
        if (code == kEngineDownloadDestination) return Tr("无法写入下载文件夹");
    }
    if (const char* known = KnownErrorText(domain, code)) return known;
    return Tr("网络错误");
}
