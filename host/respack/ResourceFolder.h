#pragma once

#include <functional>
#include <string>

// The folder that holds the unpacked resource pack (its "ZURizOdo" folder):
// the host unpacks it there at every start, and the caption painter, the web
// processes' sound player and their sandbox all read from there.
struct ResourceFolderChoice {
    std::string folder;
    // False when no candidate takes files: nothing is unpacked and `folder`
    // is the last candidate asked (empty when there was none), where the
    // readers find nothing.
    bool writable = false;
};

// A portable copy (`besideExecutable`) keeps its resources in `exeDir` when
// that takes files; an installed program never writes into its install
// tree. Otherwise the per-user cache folder: `xdgCacheHome`/varnholt when that
// is an absolute path, else `home`/.cache/varnholt when `home` is absolute.
// A cache folder named by XDG_CACHE_HOME that does not take files is not
// passed over for the home one: the user asked for it. `writable` answers
// for a folder whether it exists or could be made and takes files.
ResourceFolderChoice ChooseResourceFolder(const std::string& exeDir, bool besideExecutable,
                                          const std::string& xdgCacheHome, const std::string& home,
                                          const std::function<bool(const std::string&)>& writable);
