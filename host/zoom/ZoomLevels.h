#pragma once

#include <map>
#include <string>

// The zoom level the operator chose for each page origin
// ("https://console.example:8443"), as the zoom memory keeps it in its file:
// one line per origin, the level, a space, the origin ("1.25 http://host:7511").
using ZoomLevels = std::map<std::string, double>;

// Lines that do not parse, and levels outside the zoom keys' range (25 % to
// 500 %), are skipped: a damaged file costs the levels, never the page.
ZoomLevels ParseZoomLevels(const std::string& text);
std::string FormatZoomLevels(const ZoomLevels& levels);

// The level for `origin`: 100 % unless one is kept.
double ZoomLevelFor(const ZoomLevels& levels, const std::string& origin);

// Keeps `level` for `origin` (100 %, the default, is kept as no line); true
// when that changed `levels`.
bool RememberZoomLevel(ZoomLevels& levels, const std::string& origin, double level);
