/*
 * Picks a load's time limit and tells whether it runs after a step.
 */
#include "host/recovery/LoadDeadline.h"

int LoadDeadlineSeconds(int configured) {
    return configured > 0 ? configured : kConsoleLoadDeadlineSeconds;
}

bool DeadlineRunsAfter(LoadStep step, bool startedByHost) {
    return startedByHost && step == LoadStep::Started;
}
