/*
 * Turns a certificate's verification flags, or a fault in the CA file, into a reason and advice
 * for the administrator. Both functions only choose and fill translated texts; they verify nothing
 * themselves.
 */
#include "host/recovery/CertificateTrouble.h"

#include "base/Messages.h"

CertificateExplanation ExplainCertificate(GTlsCertificateFlags problems, const std::string& host,
                                          const std::string& caFile,
                                          const std::string& settingsFile) {
    // The most telling problem first: a wrong name or an expired certificate
    // needs the server fixed whatever authority signed it.
    if (problems & G_TLS_CERTIFICATE_BAD_IDENTITY)
        return {FillText(Tr("服务器的证书不属于 {1}"), {host}),
                Tr("请管理员为服务器换用签发给此地址的证书，或在设置中使用证书上的名称。")};
    // Several flags can be set at once and the first match answers. An expired certificate from an
    // unknown authority gets this text, not the advice about CaFile=, which would not cure the
    // expiry.
    if (problems & G_TLS_CERTIFICATE_EXPIRED)
        return {Tr("服务器的证书已过期"), Tr("请管理员为服务器更换有效的证书。")};
    // Validity is judged by the local clock, so a clock that is behind can cause this too.
    if (problems & G_TLS_CERTIFICATE_NOT_ACTIVATED)
        return {Tr("服务器的证书尚未生效"),
                Tr("请检查本机的日期和时间；若无误，请管理员为服务器更换有效的证书。")};
    if (problems & G_TLS_CERTIFICATE_REVOKED)
        return {Tr("服务器的证书已被吊销"), Tr("请管理员为服务器更换有效的证书。")};
    if (problems & G_TLS_CERTIFICATE_INSECURE)
        return {Tr("服务器的证书使用了不安全的算法"),
                Tr("请管理员为服务器更换使用安全算法的证书。")};
    // With no CA file the advice says where to name one; with one, that file is what needs
    // checking.
    if (problems & G_TLS_CERTIFICATE_UNKNOWN_CA) {
        if (caFile.empty())
            return {Tr("服务器的证书由不受信任的机构签发"),
                    FillText(Tr("若这是单位内部的证书机构，管理员可在 {1} 的 [Console] 组中用 "
                                "CaFile= 指定其证书文件（PEM）。"),
                             {settingsFile})};
        return {Tr("服务器的证书由不受信任的机构签发"),
                FillText(Tr("设置的证书文件 {1} 没有签发此证书；请管理员检查该文件是否为"
                            "签发服务器证书的机构的证书。"),
                         {caFile})};
    }
    // Reached when none of the flags above is set, for instance with only a generic error.
    return {Tr("服务器的证书不受信任"), Tr("请管理员检查服务器的证书。")};
}

CertificateExplanation ExplainCaFileFault(CaFileFault fault, const std::string& caFile,
                                          const std::string& reason,
                                          const std::string& settingsFile) {
    // The same reason serves each fault; the switch picks just the advice.
    const std::string why = FillText(Tr("无法使用设置的证书文件 {1}：{2}"), {caFile, reason});
    switch (fault) {
        // Leaves the switch for the last return, which gives the reason with empty advice.
        case CaFileFault::None: break;
        case CaFileFault::NotAbsolute:
            return {why, FillText(Tr("请管理员在 {1} 中把 CaFile= 写成以 / 开头的完整路径。"),
                                  {settingsFile})};
        case CaFileFault::NotFound:
            return {why, FillText(Tr("请管理员把签发服务器证书的机构的证书放到该位置，或在 {1} "
                                     "中改正 CaFile= 的路径。"),
                                  {settingsFile})};
        case CaFileFault::PermissionDenied:
            return {why, Tr("请管理员让每个用户都能读取该文件（例如 chmod 644）：其中只有公开的"
                            "证书。")};
        // These share one remedy: point the setting at an ordinary certificate file.
        case CaFileFault::NotRegular:
        case CaFileFault::TooLarge:
        case CaFileFault::Unreadable:
            return {why, Tr("请管理员让 CaFile= 指向一个普通的证书文件。")};
        case CaFileFault::NoCertificate:
        case CaFileFault::NotCertificate:
            return {why,
                    Tr("请管理员在该文件中放入签发服务器证书的机构的证书（PEM 或 DER 格式）。")};
    }
    return {why, ""};
}
