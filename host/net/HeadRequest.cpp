#include "host/net/HeadRequest.h"

#include <libsoup/soup.h>

#include <utility>

#include "host/net/CaFileVerification.h"

namespace {

struct HeadAsked {
    SoupMessage* message;
    std::string caFile;
    std::function<void(int)> done;
};

gboolean OnAcceptCertificate(SoupMessage* message, GTlsCertificate* certificate,
                             GTlsCertificateFlags, gpointer asked) {
    const std::string& caFile = static_cast<HeadAsked*>(asked)->caFile;
    if (caFile.empty()) return FALSE;
    const char* host = g_uri_get_host(soup_message_get_uri(message));
    return VerifyWithCaFile(caFile, certificate, host != nullptr ? host : "").problems == 0;
}

void OnSent(GObject* session, GAsyncResult* result, gpointer data) {
    auto* asked = static_cast<HeadAsked*>(data);
    GError* error = nullptr;
    GInputStream* body = soup_session_send_finish(SOUP_SESSION(session), result, &error);
    if (body != nullptr) g_object_unref(body);
    // Cancelled: whoever asked may be gone.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (!cancelled)
        asked->done(error == nullptr ? static_cast<int>(soup_message_get_status(asked->message))
                                     : 0);
    if (error != nullptr) g_error_free(error);
    g_object_unref(asked->message);
    delete asked;
}

}  // namespace

void HeadStatusInBackground(const std::string& url, const std::string& caFile, int timeoutSeconds,
                            GCancellable* cancellable, std::function<void(int status)> done) {
    // One session for the process: its connections are not kept between checks.
    static SoupSession* const session = soup_session_new_with_options("idle-timeout", 1u, nullptr);
    soup_session_set_timeout(session, static_cast<guint>(timeoutSeconds));
    SoupMessage* message = soup_message_new(SOUP_METHOD_HEAD, url.c_str());
    if (message == nullptr) {
        done(0);
        return;
    }
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    auto* asked = new HeadAsked{message, caFile, std::move(done)};
    g_signal_connect(message, "accept-certificate", G_CALLBACK(&OnAcceptCertificate), asked);
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, &OnSent, asked);
}
