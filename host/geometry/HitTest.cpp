/*
 * Maps a pointer position to a hit code, and a hit code to the window command that a press on it
 * starts.
 */
#include "host/geometry/HitTest.h"

#include "host/geometry/SystemCommands.h"

int HitTest(const Rect& window, int x, int y, bool maximised, int defaultAnswer) {
    if (maximised) return defaultAnswer;
    const int L = window.left, T = window.top, R = window.right, B = window.bottom;
    // Corners come before edges, since the edge tests would otherwise claim part of them: with L
    // and T at 0, the point 2,8 is HTTOPLEFT, not HTLEFT.
    if (x <= L + 10 && y <= T + 10) return HTTOPLEFT;
    if (x >= R - 10 && y <= T + 10) return HTTOPRIGHT;
    if (x <= L + 10 && y >= B - 10) return HTBOTTOMLEFT;
    if (x >= R - 10 && y >= B - 10) return HTBOTTOMRIGHT;
    if (x <= L + 3) return HTLEFT;
    if (x >= R - 3) return HTRIGHT;
    if (y <= T + 3) return HTTOP;
    if (y >= B - 3) return HTBOTTOM;
    // Only a plain client hit becomes a caption hit; any other default answer passes through
    // unchanged.
    return defaultAnswer == HTCLIENT ? HTCAPTION : defaultAnswer;
}

// The edge is added to SC_SIZE's low bits, so HTTOPLEFT gives 0xF004.
unsigned SysCommandForHit(int hit) {
    switch (hit) {
        case HTTOP: return SC_SIZE + WMSZ_TOP;
        case HTBOTTOM: return SC_SIZE + WMSZ_BOTTOM;
        case HTLEFT: return SC_SIZE + WMSZ_LEFT;
        case HTRIGHT: return SC_SIZE + WMSZ_RIGHT;
        case HTTOPLEFT: return SC_SIZE + WMSZ_TOPLEFT;
        case HTTOPRIGHT: return SC_SIZE + WMSZ_TOPRIGHT;
        case HTBOTTOMLEFT: return SC_SIZE + WMSZ_BOTTOMLEFT;
        case HTBOTTOMRIGHT: return SC_SIZE + WMSZ_BOTTOMRIGHT;
        case HTCAPTION: return SC_MOVE + 4;
        default: return 0;
    }
}
