#include "app/Endpoints.h"

const char* const kIntranetUrl = VARNHOLT_INTRANET_URL;
const char* const kPublicUrl = VARNHOLT_PUBLIC_URL;
