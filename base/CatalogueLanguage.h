#pragma once

#include <string>
#include <vector>

// The languages the host has a message catalogue for.
extern const std::vector<std::string> kCatalogueLanguages;

// The catalogue to show texts from: the first of `preferred` (the
// environment's languages, most wanted first, with their variants as the
// toolkit lists them: en_GB.UTF-8, en_GB, en, C) that `available` holds; empty
// when the first the host can show is C or POSIX, the texts as written.
std::string CatalogueLanguage(const std::vector<std::string>& preferred,
                              const std::vector<std::string>& available);

// The language the texts are written in, which the host shows without a catalogue.
extern const char* const kWrittenLanguage;

// A catalogue's language (zh_CN, en) as pages and the engine name it: zh-CN, en.
std::string LanguageTag(const std::string& language);
