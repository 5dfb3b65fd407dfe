/*
 * Splits the settings text into entries and problems, without judging what groups or keys mean.
 * One pass classes each line as invalid text, blank or comment, group, setting, or unreadable. The
 * current group is carried along and copied into each entry, so a caller can judge entries one by
 * one.
 */
#include "app/SettingsLines.h"

#include <glib.h>

#include "base/Messages.h"

namespace {

constexpr const char* kBlank = " \t";

std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(kBlank);
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

bool IsComment(const std::string& trimmed) {
    return trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';';
}

// Where a comment written after a value starts: `#` or `;` after white space.
// Neither is ever preceded by a space in a URL or an ordinary path, so a
// fragment (`…/desk#orders`) stays part of the value.
size_t TrailingCommentStart(const std::string& value) {
    // Starts at 1 because the character before is examined. The value still has its leading space
    // here, so `CaFile= # none` gives a value of ` # none`, finds the comment at 1 and leaves the
    // value empty.
    for (size_t at = 1; at < value.size(); ++at) {
        if ((value[at] == '#' || value[at] == ';') &&
            (value[at - 1] == ' ' || value[at - 1] == '\t'))
            return at;
    }
    return std::string::npos;
}

}  // namespace

SettingsLines ReadSettingsLines(const std::string& text) {
    SettingsLines read;
    // An editor's UTF-8 byte-order mark is invisible in the file and no part of it.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Holds only the group fields; its key, value and line stay unset and are filled in on the
    // copy made for each setting.
    SettingsEntry place;
    for (int number = 1;; ++number) {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto problem = [&](const char* why) { read.problems.push_back({number, why}); };
        if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) {
            problem(Tr("不是 UTF-8 文本；已忽略此行"));
        } else if (const std::string trimmed = Trimmed(line); IsComment(trimmed)) {
            // blank, or a comment
        } else if (trimmed[0] == '[') {
            const size_t close = trimmed.find(']');
            place.inGroup = true;
            place.groupBroken =
                close == std::string::npos || !IsComment(Trimmed(trimmed.substr(close + 1)));
            // For `[Console] ; note` the bracket closes at 8 and the rest is a comment, so the 7
            // characters from 1 are the name. A broken line keeps everything after its opening
            // bracket.
            place.group = trimmed.substr(1, place.groupBroken ? std::string::npos : close - 1);
            if (place.groupBroken) problem(Tr("组的行应为 [组名]；到下一个组之前的设置都被忽略"));
        } else if (const size_t equals = trimmed.find('=');
                   equals == std::string::npos || equals == 0) {
            problem(Tr("不是设置（键=值）、组（[组名]）或注释（# 或 ;）；已忽略此行"));
        } else {
            SettingsEntry entry = place;
            entry.line = number;
            entry.key = Trimmed(trimmed.substr(0, equals));
            entry.value = trimmed.substr(equals + 1);
            if (const size_t comment = TrailingCommentStart(entry.value);
                comment != std::string::npos) {
                entry.comment = entry.value.substr(comment);
                entry.value.resize(comment);
            }
            entry.value = Trimmed(entry.value);
            read.entries.push_back(entry);
        }
        // A final newline ends the text rather than opening one more empty line.
        if (end == std::string::npos || at == text.size()) break;
    }
    return read;
}
