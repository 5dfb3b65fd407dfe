#include "host/net/CaFileVerification.h"

CaFileVerdict VerifyWithCaFile(const std::string& caFile, GTlsCertificate* certificate,
                               const std::string& host) {
    CaFileVerdict verdict;
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(caFile.c_str(), &error);
    if (database == nullptr) {
        verdict.error = error->message;
        g_error_free(error);
        return verdict;
    }
    verdict.readable = true;
    // The name is checked against the certificate too: a certificate the
    // authority gave another host is no certificate of this one.
    GSocketConnectable* identity = g_network_address_new(host.c_str(), 0);
    verdict.problems = g_tls_database_verify_chain(
        database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
        G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    if (error != nullptr) {
        verdict.error = error->message;
        verdict.problems = G_TLS_CERTIFICATE_GENERIC_ERROR;
        g_error_free(error);
    }
    g_object_unref(identity);
    g_object_unref(database);
    return verdict;
}
