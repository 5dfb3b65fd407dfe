/*
 * Finds the folder that holds the web extension: first one beside the executable, then the one of
 * an installed tree. Paths are joined by text alone, and the folder test is passed in, so the
 * choice itself never touches the file system.
 */
#include "host/browser/ExtensionFolder.h"

#include <glib.h>

#include <filesystem>

const char* const kInstalledExtensionFolder = VARNHOLT_INSTALLED_EXTENSION_FOLDER;

namespace {

// "/opt/app/bin" with "../lib/ext/" gives "/opt/app/lib/ext": the trailing slash goes, but a lone
// "/" stays.
std::string Joined(const std::string& exeDir, const std::string& relative) {
    std::string joined = (std::filesystem::path(exeDir) / relative).lexically_normal().string();
    if (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return joined;
}

}  // namespace

std::optional<ExtensionFolderChoice> ChooseExtensionFolder(
    const std::string& exeDir, const std::string& installedRelative,
    const std::function<bool(const std::string& folder)>& isFolder) {
    // An empty folder would turn the first candidate into "/web-extension" at the root.
    if (exeDir.empty()) return std::nullopt;
    const std::string beside = exeDir + "/web-extension";
    if (isFolder(beside)) return ExtensionFolderChoice{beside, true};
    const std::string installed = Joined(exeDir, installedRelative);
    if (isFolder(installed)) return ExtensionFolderChoice{installed, false};
    return std::nullopt;
}

std::optional<ExtensionFolderChoice> FindExtensionFolder(const std::string& exeDir) {
    return ChooseExtensionFolder(exeDir, kInstalledExtensionFolder, [](const std::string& folder) {
        return g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
    });
}

std::string InstalledExtensionFolder(const std::string& exeDir) {
    return Joined(exeDir, kInstalledExtensionFolder);
}
