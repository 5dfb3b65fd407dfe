#pragma once

#include <functional>
#include <string>

// A copy started by a copy of the same executable always runs; any other start
// runs only while no other host runs. `anotherHostRuns` is asked only when the
// paths differ.
bool InstanceGuardPasses(const std::string& ownPath, const std::string& parentPath,
                         const std::function<bool()>& anotherHostRuns);
