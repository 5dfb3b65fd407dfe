#pragma once

// The engine built on libsoup 2 (its 4.0 API) reports a load that never got a
// response in libsoup's own domain, with these codes, where the libsoup 3
// build reports GIO's errors.
constexpr const char* kSoupTransportDomain = "soup-http-error-quark";
constexpr int kSoupCantResolve = 2;
constexpr int kSoupCantResolveProxy = 3;
constexpr int kSoupCantConnect = 4;
constexpr int kSoupCantConnectProxy = 5;
constexpr int kSoupTlsFailed = 6;
constexpr int kSoupIoError = 7;
