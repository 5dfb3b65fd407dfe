#pragma once

#include <string>

// Why a console load failed, in the operator's language, from the engine's
// error: its domain (as GLib names the quark), code and English message. Known
// causes get a text of their own; any other keeps the engine's message inside
// a general one, so nothing it said is lost.
std::string LoadErrorText(const std::string& domain, int code, const std::string& message);
