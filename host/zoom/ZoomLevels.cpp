#include "host/zoom/ZoomLevels.h"

#include <glib.h>

#include <cmath>
#include <sstream>

namespace {

constexpr double kLowest = 0.25;
constexpr double kHighest = 5.0;
// Levels this close are the same step (the engine rounds on the way).
constexpr double kSameLevel = 0.0005;

bool SameLevel(double a, double b) {
    return std::fabs(a - b) < kSameLevel;
}

}  // namespace

ZoomLevels ParseZoomLevels(const std::string& text) {
    ZoomLevels levels;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || space + 1 >= line.size()) continue;
        const std::string number = line.substr(0, space);
        // Not strtod: the operator's locale may write a decimal comma.
        gchar* end = nullptr;
        const double level = g_ascii_strtod(number.c_str(), &end);
        if (end == number.c_str() || *end != '\0' || !(level >= kLowest && level <= kHighest))
            continue;
        RememberZoomLevel(levels, line.substr(space + 1), level);
    }
    return levels;
}

std::string FormatZoomLevels(const ZoomLevels& levels) {
    std::string text;
    for (const auto& [origin, level] : levels) {
        gchar number[G_ASCII_DTOSTR_BUF_SIZE];
        text += g_ascii_formatd(number, sizeof number, "%.4g", level);
        text += ' ' + origin + '\n';
    }
    return text;
}

double ZoomLevelFor(const ZoomLevels& levels, const std::string& origin) {
    const auto found = levels.find(origin);
    return found != levels.end() ? found->second : 1.0;
}

bool RememberZoomLevel(ZoomLevels& levels, const std::string& origin, double level) {
    if (SameLevel(ZoomLevelFor(levels, origin), level)) return false;
    if (SameLevel(level, 1.0))
        levels.erase(origin);
    else
        levels[origin] = level;
    return true;
}
