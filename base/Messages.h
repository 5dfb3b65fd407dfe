#pragma once

#include <string>
#include <vector>

// The texts the host shows or prints, in the operator's language. Each text is
// written in the code in Chinese, the system's own language and the default;
// the message catalogue of the locale's language (en) replaces it.

// `text` in the operator's language; `text` itself when no catalogue has it.
const char* Tr(const char* text);

// `pattern` with {1}, {2}, … replaced by `values` in one pass (a value that
// holds a placeholder's text stays as it is); a placeholder without a value
// stays as written.
std::string FillText(const std::string& pattern, const std::vector<std::string>& values);

// Takes the language from the environment and finds the catalogues beside the
// executable `exeDir` (build tree, portable copy) or in the installed tree.
// Call once at start, before any text is shown or printed.
void BindMessageCatalogue(const std::string& exeDir);

// The chosen language's catalogue file when gettext will not read it (glibc
// 2.40 and later ignore the chosen language in the C.UTF-8 locale, the only
// one many machines have); empty when it does.
std::string CatalogueGettextIgnores();

// The texts come from that file's bytes from then on.
void UseCatalogueFile(const std::string& bytes);

// The language of the host's texts as a language tag ("zh-CN", "en"), for the
// engine's own texts and the pages; Chinese until BindMessageCatalogue chose.
std::string SessionLanguageTag();
