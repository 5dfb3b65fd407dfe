#pragma once

#include <functional>
#include <optional>
#include <string>

// Where the web processes load the extension from. The web process loads
// every library of the folder, so the folder holds the extension alone.
struct ExtensionFolderChoice {
    std::string folder;
    // The executable runs as a copy with its extension beside it (the build
    // tree, a portable copy), not from an installed tree.
    bool besideExecutable = false;
};

// The extension folder of an installed tree, relative to the executable's
// folder, as the install rules lay it out (e.g. "../lib/varnholt/web-extensions").
extern const char* const kInstalledExtensionFolder;

// `exeDir`/web-extension when `isFolder` says it is one, else `exeDir` joined
// with `installedRelative` (without "." and ".." steps), else nothing. The
// executable's folder comes from /proc/self/exe, which has no links left to
// resolve, so removing ".." steps by name is exact. An empty `exeDir` (the
// executable's path could not be read) gives nothing.
std::optional<ExtensionFolderChoice> ChooseExtensionFolder(
    const std::string& exeDir, const std::string& installedRelative,
    const std::function<bool(const std::string& folder)>& isFolder);

// ChooseExtensionFolder for the running executable's folder and the file system.
std::optional<ExtensionFolderChoice> FindExtensionFolder(const std::string& exeDir);

// The folder an installed tree would hold the extension in, for messages.
std::string InstalledExtensionFolder(const std::string& exeDir);
