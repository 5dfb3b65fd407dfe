#pragma once

// Build-time service endpoints (CMake cache variables VARNHOLT_INTRANET_URL and
// VARNHOLT_PUBLIC_URL). Test builds compile the same sources with other values.
extern const char* const kIntranetUrl;
extern const char* const kPublicUrl;
