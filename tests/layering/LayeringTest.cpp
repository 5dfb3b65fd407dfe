// The folders form a one-way graph: a folder includes only itself and the
// folders listed for it below. The same graph is drawn in docs/architecture.md,
// which this test holds to the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> kAllowedIncludes = {
    {"base", {}},
    {"platform", {"base"}},
    {"protocol", {"base", "platform"}},
    {"host/geometry", {"base"}},
    {"host/overlay", {}},
    {"host/browser", {"base", "platform", "protocol", "host/keys", "host/printing"}},
    {"host/downloads", {"base", "host/overlay", "host/recovery"}},
    {"host/printing", {"base", "host/downloads"}},
    {"host/keys", {"host/printing"}},
    {"host/find", {"base", "host/keys", "host/overlay"}},
    {"host/zoom", {"base", "platform", "protocol", "host/browser"}},
    {"host/notifications", {"base"}},
    {"host/net", {"base", "platform"}},
    {"host/respack", {"base", "platform"}},
    {"host/recovery", {"base", "host/net"}},
    {"host",
     {"base", "platform", "protocol", "host/geometry", "host/browser", "host/downloads",
      "host/find", "host/keys", "host/zoom", "host/notifications", "host/net", "host/respack",
      "host/recovery"}},
    {"web-extension", {"base", "platform", "protocol"}},
    {"app", {"base", "platform", "protocol", "host", "host/net"}},
};

// Folders that hold no product code: tests, benchmarks and fuzz targets may
// include any folder.
const std::set<std::string> kOutsideTheGraph = {".git", "tests", "bench", "fuzz",    "docs",
                                                "demo", "sdk",   "res",   "scripts", ".ci"};

const fs::path kRoot = VH_SOURCE_DIR;

// The folder of the graph that `path` (relative to the root) lies in, or "".
std::string FolderOf(const std::string& path) {
    // The longest match wins, so host/net/x.cpp belongs to host/net and not to host.
    std::string best;
    for (const auto& [folder, allowed] : kAllowedIncludes) {
        // The slash is part of the comparison, so a folder called hostess would not pass for host.
        if (path.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size())
            best = folder;
    }
    return best;
}

bool IsSource(const fs::path& path) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".c", ".cpp", ".S"};
    return extensions.count(path.extension().string()) > 0;
}

// Product source files, relative to the root; build trees are skipped.
std::vector<std::string> ProductSources() {
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::end(it); ++it) {
        const fs::path relative = fs::relative(it->path(), kRoot);
        // Only the first path component is looked up, so a folder named tests deeper inside a
        // product folder is still scanned. Build trees are recognised by their CMakeCache.txt,
        // whatever they are called.
        if (it->is_directory() && (kOutsideTheGraph.count(relative.begin()->string()) > 0 ||
                                   fs::exists(it->path() / "CMakeCache.txt"))) {
            // Has to happen before the iterator advances, since the next increment would otherwise
            // enter the folder.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSource(relative)) found.push_back(relative.string());
    }
    return found;
}

std::vector<std::string> QuotedIncludes(const fs::path& file) {
    // Angle-bracket includes are left out of the check. The last quote is escaped because a
    // parenthesis followed by a bare quote would end the raw string.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, include)) includes.push_back(match[1]);
    return includes;
}

TEST(Layering, EveryIncludeFollowsTheFolderGraph) {
    const std::vector<std::string> sources = ProductSources();
    // Without this, a wrong root would leave the loop with nothing to check and the test would
    // pass.
    ASSERT_FALSE(sources.empty()) << "no sources under " << kRoot;
    for (const std::string& file : sources) {
        const std::string folder = FolderOf(file);
        // A source in an unlisted folder is a failure in itself, so a new folder has to be entered
        // in one of the two tables.
        if (folder.empty()) {
            ADD_FAILURE() << file << ": lies in no folder of the graph";
            continue;
        }
        const std::set<std::string>& allowed = kAllowedIncludes.at(folder);
        for (const std::string& included : QuotedIncludes(kRoot / file)) {
            // The path is judged as written, from the root. A bare "Foo.h" belongs to no folder
            // and is reported even if the file lies next to the one including it.
            const std::string target = FolderOf(included);
            if (target == folder || allowed.count(target) > 0) continue;
            ADD_FAILURE() << file << ": #include \"" << included << "\": " << folder
                          << "/ may not include "
                          << (target.empty() ? "a file outside the graph" : target + "/");
        }
    }
}

TEST(Layering, TheGraphHasNoCycle) {
    std::map<std::string, int> state;  // 1 while on the path, 2 once done
    // A depth-first walk; std::function lets the lambda call itself by name.
    std::function<bool(const std::string&)> acyclicFrom = [&](const std::string& folder) {
        // Meeting a folder that is still on the path closes a cycle. A finished folder can be met
        // again without harm, as base is from nearly everywhere.
        if (state[folder] == 1) return false;
        if (state[folder] == 2) return true;
        state[folder] = 1;
        // On failure the folders on the path keep state 1, so later starts that reach them are
        // reported as well.
        for (const std::string& next : kAllowedIncludes.at(folder))
            if (!acyclicFrom(next)) return false;
        state[folder] = 2;
        return true;
    };
    for (const auto& [folder, allowed] : kAllowedIncludes)
        EXPECT_TRUE(acyclicFrom(folder)) << folder;
}

TEST(Layering, TheArchitecturePageDrawsTheSameGraph) {
    // Edges are drawn as `a --> b` lines, one per allowed include.
    static const std::regex edge(R"(^\s*([\w/-]+)\s*-->\s*([\w/-]+)\s*$)");
    std::set<std::pair<std::string, std::string>> drawn;
    std::ifstream page(kRoot / "docs/architecture.md");
    ASSERT_TRUE(page) << "docs/architecture.md is missing";
    std::smatch match;
    for (std::string line; std::getline(page, line);)
        if (std::regex_match(line, match, edge)) drawn.insert({match[1], match[2]});

    std::set<std::pair<std::string, std::string>> allowed;
    // A folder with no targets, such as base, adds no edge, so it is compared only where others
    // point to it.
    for (const auto& [folder, targets] : kAllowedIncludes)
        for (const std::string& target : targets) allowed.insert({folder, target});
    // Comparing the sets catches both directions: an arrow missing from the page and one the table
    // does not allow.
    EXPECT_EQ(drawn, allowed);
}

}  // namespace
