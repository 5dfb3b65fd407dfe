/*
 * Puts two builds of the same small set of calls behind one header, picked by SOUP_MAJOR_VERSION.
 * Under libsoup 3 the check is a signal handler that rules during the handshake, so AnswerTrusted
 * has nothing left to ask. Under libsoup 2 the check is dropped at sending, and a caller must ask
 * AnswerTrusted before it uses the answer.
 */
#include "host/net/SoupCompat.h"

#if SOUP_MAJOR_VERSION >= 3

SoupSession* NewQuickSession() {
    return soup_session_new_with_options("idle-timeout", 1u, nullptr);
}

void SendChecked(SoupSession* session, SoupMessage* message, CertificateCheck check, gpointer data,
                 GCancellable* cancellable, GAsyncReadyCallback done, gpointer doneData) {
    // Connected before sending, since the signal can fire as soon as the handshake starts.
    g_signal_connect(message, "accept-certificate", G_CALLBACK(check), data);
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, done, doneData);
}

bool AnswerTrusted(SoupMessage*, CertificateCheck, gpointer) {
    return true;
}

unsigned StatusOf(SoupMessage* message) {
    return soup_message_get_status(message);
}

#else

SoupSession* NewQuickSession() {
    return soup_session_new_with_options("idle-timeout", 1u, "ssl-strict", FALSE, nullptr);
}

void SendChecked(SoupSession* session, SoupMessage* message, CertificateCheck, gpointer,
                 GCancellable* cancellable, GAsyncReadyCallback done, gpointer doneData) {
    soup_session_send_async(session, message, cancellable, done, doneData);
}

bool AnswerTrusted(SoupMessage* message, CertificateCheck check, gpointer data) {
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
    // No TLS or no errors means there is nothing for `check` to judge.
    if (!soup_message_get_https_status(message, &certificate, &errors) || errors == 0) return true;
    return check(message, certificate, errors, data);
}

unsigned StatusOf(SoupMessage* message) {
    return message->status_code;
}

#endif
