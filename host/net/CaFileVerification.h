#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

// The administrator's CA file, read as the host reads every file (bounded,
// never blocking), and a server certificate checked against it alone: the
// system's authorities have already refused it when this is asked.

// The largest CA file read; a bundle of a few hundred certificates fits.
constexpr size_t kMaxCaFileBytes = 1024 * 1024;

// Why the CA file vouches for nothing.
enum class CaFileFault {
    None,
    NotAbsolute,
    NotFound,
    PermissionDenied,
    NotRegular,  // a FIFO, a folder, a device
    TooLarge,
    Unreadable,      // another error reading it
    NoCertificate,   // text without a certificate in it
    NotCertificate,  // neither PEM nor a DER certificate
};

class CaFileRead {
public:
    CaFileRead() = default;
    ~CaFileRead();
    CaFileRead(CaFileRead&& other) noexcept;
    CaFileRead& operator=(CaFileRead&&) = delete;
    CaFileRead(const CaFileRead&) = delete;
    CaFileRead& operator=(const CaFileRead&) = delete;

    CaFileFault fault = CaFileFault::None;
    // Why, in one line of the operator's language ("no such file", "user
    // nobody may not read it", …); empty when it holds certificates.
    std::string reason;
    bool der = false;  // one certificate in DER rather than PEM
    std::vector<GTlsCertificate*> certificates;
};

CaFileRead ReadCaFile(const std::string& path);

struct CaFileVerdict {
    CaFileFault fault = CaFileFault::None;  // the file held no certificates
    std::string reason;                     // why, when it did not
    GTlsCertificateFlags problems = G_TLS_CERTIFICATE_VALIDATE_ALL;  // none: trusted for `host`
};

CaFileVerdict VerifyWithCaFile(const std::string& caFile, GTlsCertificate* certificate,
                               const std::string& host);
