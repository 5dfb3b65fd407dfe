#pragma once

#include <string>

// Where an administrator points every desk at the organisation's console:
// varnholt/varnholt.conf in the system configuration folders.
constexpr const char* kSettingsFile = "varnholt/varnholt.conf";

// The two consoles the host can load: the intranet one when its host and port
// accept a connection at start, else the public one.
struct ServiceEndpoints {
    std::string intranetUrl;
    std::string publicUrl;
    // PEM certificates of an internal authority that the consoles' servers may
    // be signed by, besides those the system trusts; empty for none.
    std::string caFile = "";
    // Seconds a console load the host starts may wait for its first response;
    // 0 for the built-in deadline. Only test builds set it.
    int loadDeadlineSeconds = 0;
};
