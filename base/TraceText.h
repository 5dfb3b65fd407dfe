#pragma once

#include <string>

// `text` made safe for one trace line: control characters become \n, \r, \t or
// \xNN, and bytes that are not part of valid UTF-8
// become \xNN; valid UTF-8 (the console's Chinese text) stays as it is. Text
// from outside (page messages, URLs, file names) goes through this before it
// is traced, so one message is one line and no trace line can be forged.
std::string TraceText(const std::string& text);
