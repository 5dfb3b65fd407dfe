#pragma once

#include <string>

// The host's own page for a console it cannot show. `pageTemplate` holds the
// placeholders {{URL}}, {{REASON}} and {{SECONDS}}; URL and reason come from
// outside (the endpoint, the engine's error text) and are escaped for HTML;
// `seconds` until the next retry, never below 0.
std::string FillErrorPage(const std::string& pageTemplate, const std::string& url,
                          const std::string& reason, int seconds);

// `text` with &, <, >, " and ' replaced by their character references.
std::string EscapeHtml(const std::string& text);
