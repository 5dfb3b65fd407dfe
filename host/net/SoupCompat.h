#pragma once

#include <libsoup/soup.h>

// The calls that differ between libsoup 3 (the engine's 4.1 API) and libsoup 2
// (its 4.0 API); the rest of the code calls these.

// Asked about a certificate the system does not trust for `message`.
using CertificateCheck = gboolean (*)(SoupMessage* message, GTlsCertificate* certificate,
                                      GTlsCertificateFlags errors, gpointer data);

// A session that keeps no connection between requests. With libsoup 2 it connects over certificates
// the system does not trust and leaves them to AnswerTrusted.
SoupSession* NewQuickSession();

// Sends `message`, `check` deciding on untrusted certificates: libsoup 3 asks
// while it connects.
void SendChecked(SoupSession* session, SoupMessage* message, CertificateCheck check, gpointer data,
                 GCancellable* cancellable, GAsyncReadyCallback done, gpointer doneData);

// False when the answer came over a certificate `check` refuses (libsoup 2,
// which asks nothing while it connects); true otherwise.
bool AnswerTrusted(SoupMessage* message, CertificateCheck check, gpointer data);

unsigned StatusOf(SoupMessage* message);
