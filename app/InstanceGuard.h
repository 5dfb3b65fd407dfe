#pragma once

#include <functional>
#include <string>

// A copy started by a copy of the same executable always runs; any other start
// runs only while no host window exists. The window search is asked for only
// when the paths differ.
bool InstanceGuardPasses(const std::string& ownPath, const std::string& parentPath,
                         const std::function<bool()>& hostWindowExists);
