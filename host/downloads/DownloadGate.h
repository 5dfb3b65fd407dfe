#pragma once

#include <cstdint>
#include <optional>

// Which downloads a page may start, as browsers limit "multiple downloads":
// one that follows the operator's gesture (a click or a key on the page since
// the last download it allowed) always; without one, the first, and no other
// until the page has started none for a while. A page that saves file after
// file from hidden frames gets one of them.
struct DownloadGate {
    static constexpr int64_t kQuietMs = 10000;

    bool gestureUnspent = false;
    // When the page last started a download without a gesture, allowed or not.
    std::optional<int64_t> lastWithoutGestureMs;
};

enum class DownloadVerdict { AfterGesture, FirstWithoutGesture, Refused };

// The operator clicked or typed on the page.
void NoteGesture(DownloadGate& gate);

// A download the page starts at `nowMs` (a monotonic clock).
DownloadVerdict DecideDownload(DownloadGate& gate, int64_t nowMs);
