#pragma once

#include <string>
#include <vector>

// The settings file's lines as an administrator writes them: INI habits are
// taken as they are meant (a byte-order mark, `;` comments, spaces around
// keys and values), and a line that cannot be read costs only itself.

struct SettingsProblem {
    int line = 0;      // 1-based; 0 for the file as a whole
    std::string text;  // in the operator's language
};

struct SettingsEntry {
    int line = 0;
    std::string group;         // as written, between the brackets
    bool inGroup = false;      // false for a key above any group line
    bool groupBroken = false;  // the group line could not be read
    std::string key, value;    // white space around either trimmed
    std::string comment;       // a comment written after the value, cut off it
};

struct SettingsLines {
    std::vector<SettingsEntry> entries;
    std::vector<SettingsProblem> problems;  // lines that are no setting, group or comment
};

SettingsLines ReadSettingsLines(const std::string& text);
