/*
 * Compares the paths first, because asking `anotherHostRuns` may itself take the claim.
 */
#include "app/InstanceGuard.h"

bool InstanceGuardPasses(const std::string& ownPath, const std::string& parentPath,
                         const std::function<bool()>& anotherHostRuns) {
    return ownPath == parentPath || !anotherHostRuns();
}
