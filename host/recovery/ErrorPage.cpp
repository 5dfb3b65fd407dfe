/*
 * Builds the host's error page by putting a failure's details and translated labels into a
 * template. Texts pass through EscapeHtml before they are inserted, so an address or reason shows
 * as text and cannot become markup.
 */
#include "host/recovery/ErrorPage.h"

#include <utility>

#include "base/Messages.h"

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Each input character is looked at once, so the ampersands this adds are not escaped again.
    // Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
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

std::string FillErrorPage(const std::string& pageTemplate, const ConsoleFailure& failure) {
    // The seconds go into a script, so only a plain number may land there.
    const std::pair<std::string, std::string> values[] = {
        {"{{URL}}", EscapeHtml(failure.url)},
        {"{{REASON}}", EscapeHtml(failure.reason)},
        {"{{ADVICE}}", EscapeHtml(failure.advice)},
        {"{{SECONDS}}", std::to_string(failure.seconds < 0 ? 0 : failure.seconds)},
        {"{{LANG}}", EscapeHtml(Tr("zh-CN"))},
        {"{{TITLE}}", EscapeHtml(Tr("无法打开控制台"))},
        {"{{ADDRESS_LABEL}}", EscapeHtml(Tr("地址："))},
        {"{{CAUSE_LABEL}}", EscapeHtml(Tr("原因："))},
        {"{{RETRY_NOW}}", EscapeHtml(Tr("立即重试"))},
        {"{{RETRYING}}", EscapeHtml(Tr("正在重试…"))},
        {"{{RETRYING_IN}}", EscapeHtml(Tr("正在重试…（{1} 秒）"))},
    };
    // One pass over the template: a value that happens to contain a
    // placeholder's text is never expanded again.
    std::string page;
    size_t at = 0;
    while (at < pageTemplate.size()) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            // The closing braces are part of the match, so {{RETRYING}} cannot match the start of
            // {{RETRYING_IN}} and the table's order does not matter. Near the end, compare sees a
            // shorter rest and finds no match.
            if (pageTemplate.compare(at, placeholder.size(), placeholder) == 0) {
                page += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        // Text that is no known placeholder, even one in double braces, is copied one character at
        // a time. Each round moves forward, so the loop ends.
        if (!replaced) page += pageTemplate[at++];
    }
    return page;
}
