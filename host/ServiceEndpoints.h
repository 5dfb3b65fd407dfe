#pragma once

#include <string>

// The two consoles the host can load: the intranet one when its host and port
// accept a connection at start, else the public one.
struct ServiceEndpoints {
    std::string intranetUrl;
    std::string publicUrl;
};
