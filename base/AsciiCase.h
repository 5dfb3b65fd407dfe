#pragma once

#include <string>
#include <string_view>

// ASCII-only case folding. Not tolower or strcasecmp: those follow the locale,
// which the GUI toolkit sets, and titles, resource names and URL parts compare
// byte for byte outside A-Z.
char AsciiLower(char c);
std::string AsciiLower(std::string text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
