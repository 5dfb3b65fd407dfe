#pragma once

#include <gio/gio.h>

#include <string>

#include "host/net/CaFileVerification.h"

// What the host's page says when a console's server presents a certificate
// that is trusted neither by the system nor by the administrator's CA file.
struct CertificateExplanation {
    std::string reason;  // why it is not trusted
    std::string advice;  // what the administrator can do
};

// `problems`: what the verification found (the CA file's verification when
// there is one, else the engine's); `host`: the server's name; `caFile`: the
// configured CA file, empty for none; `settingsFile`: where an administrator
// would configure one.
CertificateExplanation ExplainCertificate(GTlsCertificateFlags problems, const std::string& host,
                                          const std::string& caFile,
                                          const std::string& settingsFile);

// What the host's page says when the administrator's CA file vouches for
// nothing: `reason` is the CA file's own one-line reason (CaFileRead::reason).
CertificateExplanation ExplainCaFileFault(CaFileFault fault, const std::string& caFile,
                                          const std::string& reason,
                                          const std::string& settingsFile);
