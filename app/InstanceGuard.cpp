#include "app/InstanceGuard.h"

bool InstanceGuardPasses(const std::string& ownPath, const std::string& parentPath,
                         const std::function<bool()>& hostWindowExists) {
    return ownPath == parentPath || !hostWindowExists();
}
