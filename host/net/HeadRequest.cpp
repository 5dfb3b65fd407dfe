/*
 * Sends a HEAD request without blocking and passes the status to a callback, or 0 when there is no
 * trusted answer. A heap-allocated HeadAsked accompanies the request as user data for both the
 * certificate check and OnSent, which frees it and the message.
 */
#include "host/net/HeadRequest.h"

#include <utility>

#include "host/net/CaFileVerification.h"
#include "host/net/SoupCompat.h"

namespace {

struct HeadAsked {
    SoupMessage* message;
    std::string host;
    std::string caFile;
    std::function<void(int)> done;
};

gboolean OnAcceptCertificate(SoupMessage*, GTlsCertificate* certificate, GTlsCertificateFlags,
                             gpointer data) {
    const auto* asked = static_cast<HeadAsked*>(data);
    // Without a CA file the certificate stays refused.
    if (asked->caFile.empty()) return FALSE;
    return VerifyWithCaFile(asked->caFile, certificate, asked->host).problems == 0;
}

void OnSent(GObject* session, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<HeadAsked*>(data);
    GError* error = nullptr;
    GInputStream* body = soup_session_send_finish(SOUP_SESSION(session), result, &error);
    if (body != nullptr) g_object_unref(body);
    // Cancelled: whoever asked may be gone.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    const bool answered =
        error == nullptr && AnswerTrusted(asked->message, &OnAcceptCertificate, asked);
    // After a cancel the callback is not run at all, not even with 0, but the cleanup below still
    // is.
    if (!cancelled) asked->done(answered ? static_cast<int>(StatusOf(asked->message)) : 0);
    if (error != nullptr) g_error_free(error);
    g_object_unref(asked->message);
    delete asked;
}

}  // namespace

void HeadStatusInBackground(const std::string& url, const std::string& caFile, int timeoutSeconds,
                            GCancellable* cancellable, std::function<void(int status)> done) {
    // One session for the process: its connections are not kept between checks.
    static SoupSession* const session = NewQuickSession();
    g_object_set(session, "timeout", static_cast<guint>(timeoutSeconds), nullptr);
    SoupMessage* message = soup_message_new(SOUP_METHOD_HEAD, url.c_str());
    if (message == nullptr) {
        // Here the callback runs before this function returns, unlike the normal path.
        done(0);
        return;
    }
    // A redirect is reported by its own status, such as 302, instead of being followed.
    soup_message_set_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri != nullptr ? g_uri_get_host(uri) : nullptr;
    auto* asked = new HeadAsked{message, host != nullptr ? host : "", caFile, std::move(done)};
    // The host was copied into asked above, so the pointer into the GUri is no longer needed.
    if (uri != nullptr) g_uri_unref(uri);
    SendChecked(session, message, &OnAcceptCertificate, asked, cancellable, &OnSent, asked);
}
