#pragma once

#include <string>

// What the host's own page says about a console it cannot show.
struct ConsoleFailure {
    std::string url;
    std::string reason;
    std::string advice;  // what the administrator can do; empty for none
    int seconds = 0;     // until the next retry, never shown below 0
};

// The host's own page for a console it cannot show. `pageTemplate` holds the
// placeholders {{URL}}, {{REASON}}, {{ADVICE}} and {{SECONDS}}, and those of
// the page's own texts in the operator's language ({{TITLE}}, {{LANG}}, …).
// Every value is escaped for HTML: URL and reason come from outside (the
// endpoint, the engine's error text).
std::string FillErrorPage(const std::string& pageTemplate, const ConsoleFailure& failure);

// `text` with &, <, >, " and ' replaced by their character references.
std::string EscapeHtml(const std::string& text);
