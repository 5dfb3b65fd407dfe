#pragma once

#include <string>

// Why a console load failed, in the operator's language, from the engine's
// error: its domain (as GLib names the quark), code and English message. Known
// causes get a text of their own; any other keeps the engine's message inside
// a general one, so nothing it said is lost.
std::string LoadErrorText(const std::string& domain, int code, const std::string& message);

// Why a download failed, in the operator's language, from the engine's error
// domain and code: the causes LoadErrorText knows and the engine's download
// errors, any other as a general network error. The engine's English message
// stays in the trace; the text holds at most one pair of brackets, so the bar
// can show it without nesting them.
std::string DownloadErrorText(const std::string& domain, int code);
