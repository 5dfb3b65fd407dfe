/*
 * Loads certificates from a CA file and checks a server certificate against them. VerifyWithCaFile
 * calls ReadCaFile, which refuses relative paths, reads a bounded amount and picks the PEM or DER
 * reader by the content. A fault on the way is copied into the verdict with its reason, and the
 * verdict's problems then keep their non-zero initial value, so a caller testing for 0 sees a
 * refusal. CaFileRead owns one reference to each certificate it lists and releases them in its
 * destructor.
 */
#include "host/net/CaFileVerification.h"

#include <glib.h>

#include <cstring>
#include <utility>

#include "base/Messages.h"
#include "platform/ProcessInfo.h"
#include "platform/RegularFile.h"

namespace {

constexpr const char* kPemBegin = "-----BEGIN CERTIFICATE-----";
constexpr const char* kPemEnd = "-----END CERTIFICATE-----";

CaFileFault FaultOfRead(FileReadFault fault) {
    switch (fault) {
        case FileReadFault::None: return CaFileFault::None;
        case FileReadFault::NotFound: return CaFileFault::NotFound;
        case FileReadFault::PermissionDenied: return CaFileFault::PermissionDenied;
        case FileReadFault::NotRegular: return CaFileFault::NotRegular;
        case FileReadFault::TooLarge: return CaFileFault::TooLarge;
        case FileReadFault::Unreadable: return CaFileFault::Unreadable;
    }
    return CaFileFault::Unreadable;
}

// Gives null when the bytes are not a certificate, which ReadCaFile uses as its test for DER. The
// narrowing to guint loses nothing, as the contents are at most kMaxCaFileBytes long.
GTlsCertificate* CertificateFromDer(const std::string& contents) {
    GByteArray* der = g_byte_array_new();
    g_byte_array_append(der, reinterpret_cast<const guint8*>(contents.data()),
                        static_cast<guint>(contents.size()));
    auto* certificate = static_cast<GTlsCertificate*>(
        g_initable_new(g_tls_backend_get_certificate_type(g_tls_backend_get_default()), nullptr,
                       nullptr, "certificate", der, nullptr));
    g_byte_array_unref(der);
    return certificate;
}

// Every certificate block of a PEM text, each on its own, so one that cannot
// be read is named rather than taken for the end of the file.
void ReadPem(const std::string& contents, CaFileRead& read) {
    // Searching again from at + 1 finds the next BEGIN line even if the current block has no END
    // line.
    for (size_t at = contents.find(kPemBegin); at != std::string::npos;
         at = contents.find(kPemBegin, at + 1)) {
        // The block includes its END line: with BEGIN at 10, END at 900 and a marker of 25
        // characters, the length is 900 + 25 - 10 = 915. Without an END line it runs to the end of
        // the text.
        const size_t end = contents.find(kPemEnd, at);
        const std::string block = contents.substr(
            at, end == std::string::npos ? std::string::npos : end + strlen(kPemEnd) - at);
        GTlsCertificate* certificate = g_tls_certificate_new_from_pem(
            block.data(), static_cast<gssize>(block.size()), nullptr);
        if (certificate == nullptr) {
            read.fault = CaFileFault::NotCertificate;
            // Earlier blocks are all in the list, so its size plus one is the number of the bad
            // block: after two good ones, the message names 3.
            read.reason = FillText(Tr("其中第 {1} 个证书无法读取"),
                                   {std::to_string(read.certificates.size() + 1)});
            // The whole file is refused: the administrator fixes it rather
            // than a desk trusting part of it.
            for (GTlsCertificate* taken : read.certificates) g_object_unref(taken);
            // The references were just released, so the list must be emptied or the destructor
            // would release them a second time.
            read.certificates.clear();
            return;
        }
        read.certificates.push_back(certificate);
    }
    if (read.certificates.empty()) {
        read.fault = CaFileFault::NoCertificate;
        read.reason = Tr("其中没有证书（PEM 的 BEGIN CERTIFICATE 段）");
    }
}

}  // namespace

CaFileRead::~CaFileRead() {
    for (GTlsCertificate* certificate : certificates) g_object_unref(certificate);
}

CaFileRead::CaFileRead(CaFileRead&& other) noexcept
    : fault(other.fault),
      reason(std::move(other.reason)),
      der(other.der),
      certificates(std::move(other.certificates)) {
    // The destructor releases whatever the list still holds, so the source must be left empty for
    // each reference to have one owner.
    other.certificates.clear();
}

CaFileRead ReadCaFile(const std::string& path) {
    CaFileRead read;
    if (!g_path_is_absolute(path.c_str())) {
        read.fault = CaFileFault::NotAbsolute;
        read.reason = Tr("不是绝对路径");
        return read;
    }
    const RegularFileRead file = ReadRegularFile(path, kMaxCaFileBytes);
    read.fault = FaultOfRead(file.fault);
    switch (read.fault) {
        case CaFileFault::None: break;
        case CaFileFault::NotFound: read.reason = Tr("没有这个文件"); return read;
        case CaFileFault::PermissionDenied:
            read.reason = FillText(Tr("用户 {1} 无权读取该文件"), {EffectiveUserName()});
            return read;
        default: read.reason = FileReadFaultText(file, kMaxCaFileBytes); return read;
    }
    // Matches any PEM header, not just a certificate's: a file holding only a private key goes to
    // ReadPem and is reported as NoCertificate instead of being tried as DER.
    if (file.contents.find("-----BEGIN ") != std::string::npos) {
        ReadPem(file.contents, read);
        return read;
    }
    // What a Windows export or `openssl x509 -outform der` writes.
    if (GTlsCertificate* certificate = CertificateFromDer(file.contents)) {
        read.der = true;
        read.certificates.push_back(certificate);
        return read;
    }
    // An empty file and one of blanks and line ends alone both give npos here and count as having
    // no certificate.
    read.fault = file.contents.find_first_not_of(" \t\r\n") == std::string::npos
                     ? CaFileFault::NoCertificate
                     : CaFileFault::NotCertificate;
    read.reason = read.fault == CaFileFault::NoCertificate
                      ? Tr("文件是空的")
                      : Tr("既不是 PEM 格式也不是 DER 格式的证书");
    return read;
}

CaFileVerdict VerifyWithCaFile(const std::string& caFile, GTlsCertificate* certificate,
                               const std::string& host) {
    CaFileVerdict verdict;
    const CaFileRead read = ReadCaFile(caFile);
    verdict.fault = read.fault;
    verdict.reason = read.reason;
    if (read.fault != CaFileFault::None) return verdict;
    // The name is checked against the certificate too: a certificate the
    // authority gave another host is no certificate of this one.
    GSocketConnectable* identity = g_network_address_new(host.c_str(), 0);
    // The first authority's result replaces the initial flags, and a later one counts only if it
    // lacks UNKNOWN_CA. If the first reports UNKNOWN_CA, the second EXPIRED and the third
    // UNKNOWN_CA, the verdict is EXPIRED.
    for (GTlsCertificate* authority : read.certificates) {
        const GTlsCertificateFlags problems =
            g_tls_certificate_verify(certificate, identity, authority);
        // The authority that signed it tells what else is wrong; the others
        // only that they did not sign it.
        if (problems == 0 || !(problems & G_TLS_CERTIFICATE_UNKNOWN_CA) ||
            authority == read.certificates.front())
            verdict.problems = problems;
        if (problems == 0) break;
    }
    g_object_unref(identity);
    return verdict;
}
