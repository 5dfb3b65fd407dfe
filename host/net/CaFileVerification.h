#pragma once

#include <gio/gio.h>

#include <string>

// A server certificate checked against the administrator's CA file alone: the
// system's authorities have already refused it when this is asked.
struct CaFileVerdict {
    bool readable = false;  // the file held certificates
    std::string error;      // why it did not, when it did not
    GTlsCertificateFlags problems = G_TLS_CERTIFICATE_VALIDATE_ALL;  // none: trusted for `host`
};

CaFileVerdict VerifyWithCaFile(const std::string& caFile, GTlsCertificate* certificate,
                               const std::string& host);
