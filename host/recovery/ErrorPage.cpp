#include "host/recovery/ErrorPage.h"

#include <utility>

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string FillErrorPage(const std::string& pageTemplate, const std::string& url,
                          const std::string& reason, int seconds) {
    // The seconds go into a script, so only a plain number may land there.
    const std::pair<std::string, std::string> values[] = {
        {"{{URL}}", EscapeHtml(url)},
        {"{{REASON}}", EscapeHtml(reason)},
        {"{{SECONDS}}", std::to_string(seconds < 0 ? 0 : seconds)},
    };
    // One pass over the template: a value that happens to contain a
    // placeholder's text is never expanded again.
    std::string page;
    size_t at = 0;
    while (at < pageTemplate.size()) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (pageTemplate.compare(at, placeholder.size(), placeholder) == 0) {
                page += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) page += pageTemplate[at++];
    }
    return page;
}
