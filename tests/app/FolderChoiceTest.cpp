// Where an executable that may run from the build tree, a portable copy or an
// installed tree finds its web extension and keeps its resources.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/browser/ExtensionFolder.h"
#include "host/respack/ResourceFolder.h"

namespace {

// Relative to the executable's folder, not to the prefix: from /usr/bin the leading ".." leads to
// /usr/lib/x86_64-linux-gnu/varnholt/web-extensions.
const std::string kMultiarch = "../lib/x86_64-linux-gnu/varnholt/web-extensions";
const std::string kPlainLib = "../lib/varnholt/web-extensions";

struct ExtensionCase {
    const char* name;
    // Empty when the path could not be read. Nothing may be found then, even though
    // "/web-extension" exists in that case: joining an empty folder with the name would otherwise
    // reach into the root directory.
    std::string exeDir;
    std::string installedRelative;
    // Matched as exact strings, so the code under test must ask for resolved paths:
    // "/usr/bin/../lib/varnholt/web-extensions" would not match
    // "/usr/lib/varnholt/web-extensions".
    std::set<std::string> folders;  // what exists
    bool found;
    std::string folder;
    // Tells which of the two places matched; false as well when neither did.
    bool beside;
};

// Two places count: "web-extension" beside the executable, then `installedRelative` resolved from
// its folder. With /usr/bin and both present, /usr/bin/web-extension is taken. With
// "../../srv/vh/ext" the two ".." climb from /usr/bin to the root, giving /srv/vh/ext.
TEST(ExtensionFolder, FoundBesideTheExecutableOrWhereTheInstallRulesPutIt) {
    const ExtensionCase cases[] = {
        {"build tree",
         "/work/build",
         kMultiarch,
         {"/work/build/web-extension"},
         true,
         "/work/build/web-extension",
         true},
        {"a portable copy",
         "/tmp/vh.1a2b",
         kPlainLib,
         {"/tmp/vh.1a2b/web-extension"},
         true,
         "/tmp/vh.1a2b/web-extension",
         true},
        {"installed under /usr",
         "/usr/bin",
         kMultiarch,
         {"/usr/lib/x86_64-linux-gnu/varnholt/web-extensions"},
         true,
         "/usr/lib/x86_64-linux-gnu/varnholt/web-extensions",
         false},
        {"installed under /usr/local",
         "/usr/local/bin",
         kPlainLib,
         {"/usr/local/lib/varnholt/web-extensions"},
         true,
         "/usr/local/lib/varnholt/web-extensions",
         false},
        {"a package unpacked under any folder",
         "/home/op/pkg/usr/bin",
         kMultiarch,
         {"/home/op/pkg/usr/lib/x86_64-linux-gnu/varnholt/web-extensions"},
         true,
         "/home/op/pkg/usr/lib/x86_64-linux-gnu/varnholt/web-extensions",
         false},
        {"a copy beside wins over an installed tree",
         "/usr/bin",
         kMultiarch,
         {"/usr/bin/web-extension", "/usr/lib/x86_64-linux-gnu/varnholt/web-extensions"},
         true,
         "/usr/bin/web-extension",
         true},
        {"another prefix's folder is not taken",
         "/usr/local/bin",
         kPlainLib,
         {"/usr/lib/varnholt/web-extensions"},
         false,
         "",
         false},
        {"the libdir of another layout is not taken",
         "/usr/bin",
         kMultiarch,
         {"/usr/lib/varnholt/web-extensions"},
         false,
         "",
         false},
        {"neither", "/opt/vh", kPlainLib, {}, false, "", false},
        {"unreadable executable path",
         "",
         kPlainLib,
         {"/web-extension", "/lib/varnholt"},
         false,
         "",
         false},
        {"a libdir outside the prefix",
         "/usr/bin",
         "../../srv/vh/ext",
         {"/srv/vh/ext"},
         true,
         "/srv/vh/ext",
         false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto choice =
            ChooseExtensionFolder(c.exeDir, c.installedRelative, [&](const std::string& folder) {
                asked.push_back(folder);
                return c.folders.count(folder) > 0;
            });
        // Fatal, because the checks below dereference `choice`, which must hold a value by then.
        ASSERT_EQ(choice.has_value(), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(choice->folder, c.folder) << c.name;
        EXPECT_EQ(choice->besideExecutable, c.beside) << c.name;
    }
}

struct ResourceCase {
    const char* name;
    // In the case where this is empty, the writable set contains "" on purpose: asking about it
    // would succeed and select it, so the expected folder shows that it is skipped.
    std::string exeDir;
    // Decides whether the executable's own folder is a candidate at all; when false it must not
    // even be asked about.
    bool portable;
    // Used only when absolute. A relative XDG_CACHE_HOME gives way to HOME, and a relative HOME
    // leaves no cache folder.
    std::string xdgCacheHome, home;
    std::set<std::string> writable;
    std::string folder;
    // False does not imply an empty `folder`: with nothing writable the cache folder is still
    // named, and a portable copy without a home still names its own.
    bool isWritable;
    // The probes expected, which shows where the search stops: a writable /opt/vh ends it after
    // one question, a read-only one adds /home/op/.cache/varnholt.
    std::vector<std::string> asked;  // in order
};

// There is at most one cache candidate. With XDG_CACHE_HOME=/ro/cache the answer is
// /ro/cache/varnholt, not writable, although /home/op/.cache/varnholt could be written: the user's
// setting is kept rather than replaced by HOME. Trailing slashes are dropped before "varnholt" is
// added, so "/var/cache/op//" gives /var/cache/op/varnholt.
TEST(ResourceFolder, APortableCopyKeepsThemBesideItselfAnInstalledOneInTheUsersCache) {
    const ResourceCase cases[] = {
        {"portable copy in a writable folder",
         "/opt/vh",
         true,
         "",
         "/home/op",
         {"/opt/vh", "/home/op/.cache/varnholt"},
         "/opt/vh",
         true,
         {"/opt/vh"}},
        {"portable copy in a read-only folder",
         "/opt/vh",
         true,
         "",
         "/home/op",
         {"/home/op/.cache/varnholt"},
         "/home/op/.cache/varnholt",
         true,
         {"/opt/vh", "/home/op/.cache/varnholt"}},
        {"installed: its folder is never asked, even where it could be written",
         "/usr/bin",
         false,
         "",
         "/root",
         {"/usr/bin", "/root/.cache/varnholt"},
         "/root/.cache/varnholt",
         true,
         {"/root/.cache/varnholt"}},
        {"XDG_CACHE_HOME names the cache",
         "/usr/bin",
         false,
         "/var/cache/op",
         "/home/op",
         {"/var/cache/op/varnholt", "/home/op/.cache/varnholt"},
         "/var/cache/op/varnholt",
         true,
         {"/var/cache/op/varnholt"}},
        {"trailing slashes of XDG_CACHE_HOME",
         "/usr/bin",
         false,
         "/var/cache/op//",
         "/home/op",
         {"/var/cache/op/varnholt"},
         "/var/cache/op/varnholt",
         true,
         {"/var/cache/op/varnholt"}},
        {"trailing slash of HOME",
         "/usr/bin",
         false,
         "",
         "/home/op/",
         {"/home/op/.cache/varnholt"},
         "/home/op/.cache/varnholt",
         true,
         {"/home/op/.cache/varnholt"}},
        {"a relative XDG_CACHE_HOME is ignored",
         "/usr/bin",
         false,
         "cache",
         "/home/op",
         {"cache/varnholt", "/home/op/.cache/varnholt"},
         "/home/op/.cache/varnholt",
         true,
         {"/home/op/.cache/varnholt"}},
        {"an unusable XDG_CACHE_HOME is not passed over",
         "/usr/bin",
         false,
         "/ro/cache",
         "/home/op",
         {"/home/op/.cache/varnholt"},
         "/ro/cache/varnholt",
         false,
         {"/ro/cache/varnholt"}},
        {"nothing writable at all",
         "/opt/vh",
         true,
         "",
         "/home/op",
         {},
         "/home/op/.cache/varnholt",
         false,
         {"/opt/vh", "/home/op/.cache/varnholt"}},
        {"no home and no cache setting", "/usr/bin", false, "", "", {"/usr/bin"}, "", false, {}},
        {"a relative home", "/usr/bin", false, "", "op", {"op/.cache/varnholt"}, "", false, {}},
        {"read-only portable copy without a home",
         "/opt/vh",
         true,
         "",
         "",
         {},
         "/opt/vh",
         false,
         {"/opt/vh"}},
        {"unreadable executable path",
         "",
         true,
         "",
         "/home/op",
         {"", "/home/op/.cache/varnholt"},
         "/home/op/.cache/varnholt",
         true,
         {"/home/op/.cache/varnholt"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        // The lambda stands in for the real writability test, so the cases touch no disk and give
        // the same result for any user, root included.
        const ResourceFolderChoice choice = ChooseResourceFolder(
            c.exeDir, c.portable, c.xdgCacheHome, c.home, [&](const std::string& folder) {
                asked.push_back(folder);
                return c.writable.count(folder) > 0;
            });
        EXPECT_EQ(choice.folder, c.folder) << c.name;
        EXPECT_EQ(choice.writable, c.isWritable) << c.name;
        // Comparing vectors checks order and number together, so an extra, repeated or swapped
        // question fails even when the chosen folder is right.
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

}  // namespace
