#include "platform/Supervision.h"

#include <stdlib.h>
#include <unistd.h>

namespace {

int g_noticeFd = -1;

// One byte to a pipe never blocks; a supervisor that is gone changes nothing.
void Notify(char notice) {
    if (g_noticeFd >= 0) (void)!write(g_noticeFd, &notice, 1);
}

}  // namespace

void SetSupervisorNotice(int noticeFd) {
    g_noticeFd = noticeFd;
    atexit([] { Notify(kOwnExitNotice); });
}

bool IsSupervised() {
    return g_noticeFd >= 0;
}

void AnnounceDeliberateEnd() {
    Notify(kDeliberateEndNotice);
}
