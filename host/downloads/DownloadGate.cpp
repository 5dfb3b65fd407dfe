#include "host/downloads/DownloadGate.h"

void NoteGesture(DownloadGate& gate) {
    gate.gestureUnspent = true;
}

DownloadVerdict DecideDownload(DownloadGate& gate, int64_t nowMs) {
    if (gate.gestureUnspent) {
        gate.gestureUnspent = false;
        return DownloadVerdict::AfterGesture;
    }
    const bool quiet =
        !gate.lastWithoutGestureMs || nowMs - *gate.lastWithoutGestureMs >= DownloadGate::kQuietMs;
    // A refused one counts too: a page that keeps trying never gets quiet.
    gate.lastWithoutGestureMs = nowMs;
    return quiet ? DownloadVerdict::FirstWithoutGesture : DownloadVerdict::Refused;
}
