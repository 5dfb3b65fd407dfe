#include "platform/Supervision.h"

#include <unistd.h>

namespace {

int g_noticeFd = -1;

}  // namespace

void SetSupervisorNotice(int noticeFd) {
    g_noticeFd = noticeFd;
}

bool IsSupervised() {
    return g_noticeFd >= 0;
}

void AnnounceDeliberateEnd() {
    if (g_noticeFd < 0) return;
    const char notice = 'x';
    // One byte to a pipe never blocks; a supervisor that is gone changes nothing.
    (void)!write(g_noticeFd, &notice, 1);
}
