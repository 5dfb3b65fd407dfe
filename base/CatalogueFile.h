#pragma once

#include <string>
#include <unordered_map>

// The texts of a compiled message catalogue (a .mo file's bytes), each
// original with its translation (a plural by its first form).
// Nothing for bytes that are not a whole catalogue.
std::unordered_map<std::string, std::string> ParseCatalogueFile(const std::string& bytes);
