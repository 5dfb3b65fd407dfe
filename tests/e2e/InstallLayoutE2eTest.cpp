// The host run from an installed tree: it finds its extension where the install
// rules put it, keeps its resources in the user's cache folder, and writes
// nothing into the tree.
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <utility>

#include "host/browser/ExtensionFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned long kBackground = 0x464646;
constexpr unsigned long kMarker = 0xC03020;
const char* const kResources[] = {"back_all.png", "back_login.png", "freshorder.mp3"};

bool Near(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder));
    return names;
}

// A strip image of one colour, as wide as the real one.
void WriteMarkerStrip(const std::string& path) {
    GdkPixbuf* strip = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1280, 20);
    gdk_pixbuf_fill(strip, (kMarker << 8) | 0xFF);
    const std::string staged = path + ".new";
    ASSERT_TRUE(gdk_pixbuf_save(strip, staged.c_str(), "png", nullptr, nullptr));
    g_object_unref(strip);
    fs::rename(staged, path);  // the host never reads half a file
}

class InstallLayoutE2eTest : public HostE2eTest {
protected:
    TempDir root;       // the installed tree, e.g. a package unpacked under a folder
    TempDir userCache;  // XDG_CACHE_HOME
    std::string bin;
    std::set<std::string> installed;

    void SetUp() override {
        HostE2eTest::SetUp();
        // Laid out as the install rules do, and started through a link in the
        // host's folder, as a launcher elsewhere would start it.
        bin = root / "usr/bin";
        const fs::path extensions = (fs::path(bin) / kInstalledExtensionFolder).lexically_normal();
        fs::create_directories(bin);
        fs::create_directories(extensions);
        const fs::path copy = host->Folder();
        fs::copy_file(copy / "varnholt", bin + "/varnholt");
        fs::copy(copy / "web-extension", extensions);
        fs::remove(copy / "varnholt");
        fs::remove_all(copy / "web-extension");
        fs::create_symlink(bin + "/varnholt", copy / "varnholt");
        installed = Tree(root.path());
    }

    std::string ResourceFolder() const { return userCache / "varnholt/ZURizOdo"; }

    bool WebProcessHolds(const std::string& path) {
        const std::vector<pid_t> web = WebProcessesOf(host->Pid());
        return std::any_of(web.begin(), web.end(),
                           [&](pid_t pid) { return HoldsFileOpen(pid, path); });
    }
};

TEST_F(InstallLayoutE2eTest, KeepsItsResourcesInTheUsersCacheFolderAndWritesNothingInstalled) {
    StartIntranet();
    intranet->Serve(
        "/",
        ColourPage("#2060c0",
                   "b2c('{\"m\":10000,\"s\":3}');" +
                       AfterGate("look", "b2c('{\"m\":1,\"s\":5}');" +
                                             AfterGate("minimise", "b2c('{\"m\":1,\"s\":3}');"))));
    const Window window = StartHost({"XDG_CACHE_HOME=" + userCache.path()});
    ASSERT_NE(window, 0u) << host->Trace();

    for (const char* name : kResources)
        EXPECT_TRUE(fs::is_regular_file(ResourceFolder() + "/" + name)) << name;
    // The sound is read from there in the web process (through its sandbox,
    // where there is one).
    EXPECT_TRUE(Eventually([&] { return WebProcessHolds(ResourceFolder() + "/freshorder.mp3"); }))
        << host->Trace();

    // The strip is painted from there too: a changed image shows at the next paint.
    WriteMarkerStrip(ResourceFolder() + "/back_all.png");
    intranet->Release("look");
    EXPECT_TRUE(Eventually([&] {
        return Near(Pixel(window, 600, 10), kMarker) && Near(Pixel(window, 2, 2), kMarker);
    })) << std::hex
        << Pixel(window, 600, 10);

    // The page's bridge works: the extension was found in the installed tree.
    intranet->Release("minimise");
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();

    EXPECT_EQ(Tree(root.path()), installed);
    EXPECT_FALSE(fs::exists(host->Folder() + "/ZURizOdo"));
    EXPECT_EQ(host->Trace().find("No writable resource folder"), std::string::npos)
        << host->Trace();
}

TEST_F(InstallLayoutE2eTest, WithoutAWritableFolderItSaysSoOnceAndRunsWithoutImagesOrSound) {
    // A file where the program's cache folder would have to be made: no user
    // can write there, root included, while the engine keeps the rest of the
    // cache home.
    WriteFile(userCache / "varnholt", "");
    StartIntranet();
    intranet->Serve("/",
                    ColourPage("#2060c0", "b2c('{\"m\":10000,\"s\":3}');" +
                                              AfterGate("minimise", "b2c('{\"m\":1,\"s\":3}');")));
    const Window window = StartHost({"XDG_CACHE_HOME=" + userCache.path()});
    ASSERT_NE(window, 0u) << host->Trace();

    // Only the background where the strip would be.
    EXPECT_TRUE(Eventually([&] {
        return Pixel(window, 2, 2) == kBackground && Pixel(window, 600, 10) == kBackground;
    }));
    // The new-order request still arrives; its sound fails where it was looked for.
    EXPECT_TRUE(host->WaitForTrace("Sound " + userCache.path() +
                                   "/varnholt/ZURizOdo/freshorder.mp3 failed: "))
        << host->Trace();
    intranet->Release("minimise");
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
    EXPECT_TRUE(host->Running());

    const std::string trace = host->Trace();
    const std::string line = "No writable resource folder (" + userCache.path() +
                             "/varnholt): no caption images, no new-order sound\n";
    const auto first = trace.find(line);
    EXPECT_NE(first, std::string::npos) << trace;
    EXPECT_EQ(trace.find("No writable resource folder", first + 1), std::string::npos) << trace;
    EXPECT_EQ(Tree(root.path()), installed);
    EXPECT_FALSE(fs::exists(host->Folder() + "/ZURizOdo"));
}

// The per-user paths `document` names, as "$XDG_CACHE_HOME/…" ("~/.cache/…"
// written out), folders with their trailing "/".
std::set<std::string> NamedUserPaths(const std::string& document) {
    std::string text = ReadFile(document);
    // The manual page writes a hyphen as "\-".
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> named;
    const std::pair<const char*, const char*> homes[] = {{"~/.cache/", "$XDG_CACHE_HOME/"},
                                                         {"~/.local/share/", "$XDG_DATA_HOME/"},
                                                         {"~/.local/state/", "$XDG_STATE_HOME/"}};
    const std::regex path(R"((\$XDG_(CACHE|DATA|STATE)_HOME/|~/\.cache/|~/\.local/share/|)"
                          R"(~/\.local/state/)[A-Za-z0-9._/-]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path);
         it != std::sregex_iterator(); ++it) {
        std::string found = it->str();
        for (const auto& [home, variable] : homes) {
            if (found.rfind(home, 0) == 0) found = variable + found.substr(strlen(home));
        }
        named.insert(found);
    }
    return named;
}

TEST_F(InstallLayoutE2eTest, TheUsersFoldersItMakesAreTheOnesTheReadmeAndTheManualName) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "addEventListener('click', function () {"
                                    "  fetch('/report?clicked'); });"));
    const Window window = StartHost({"XDG_CACHE_HOME=" + userCache.path()});
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == 0x2060c0; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 500, g.y + 400));
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?clicked"); }));
    // A zoomed console is kept, so every folder the program makes is made.
    const std::string data = host->Folder() + "/profile/data",
                      state = host->Folder() + "/profile/state";
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+plus"), 0);
    ASSERT_TRUE(Eventually([&] { return fs::exists(state + "/varnholt/zoom-levels"); }))
        << host->Trace();
    CloseHostWindow(window);
    ASSERT_NE(host->WaitForExit(), -1);

    // What the libraries the program uses keep for themselves.
    // (`webkitgtk` is the engine's own, left empty; newer Mesa keeps its
    // shader cache in `mesa_shader_cache_db`.)
    const std::set<std::string> librariesOwn = {".flatpak",          "dconf",
                                                "fontconfig",        "gstreamer-1.0",
                                                "mesa_shader_cache", "mesa_shader_cache_db",
                                                "webkitgtk"};
    std::set<std::string> made;
    const std::pair<std::string, std::string> homes[] = {{"$XDG_CACHE_HOME/", userCache.path()},
                                                         {"$XDG_DATA_HOME/", data},
                                                         {"$XDG_STATE_HOME/", state}};
    const auto named = [](const fs::directory_entry& entry, const std::string& prefix) {
        return prefix + entry.path().filename().string() + (entry.is_directory() ? "/" : "");
    };
    for (const auto& [variable, folder] : homes) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (librariesOwn.count(entry.path().filename()) > 0) continue;
            // The program's own folder, by its parts; the engine's, as one.
            if (entry.path().filename() == "varnholt") {
                for (const auto& inner : fs::directory_iterator(entry))
                    made.insert(named(inner, variable + "varnholt/"));
            } else {
                made.insert(named(entry, variable));
            }
        }
    }
    EXPECT_EQ(made.count("$XDG_CACHE_HOME/io.github.varnholt.Console/"), 1u);
    for (const char* document : {"README.md", "packaging/varnholt.1"}) {
        const std::set<std::string> documented =
            NamedUserPaths(std::string(VH_SOURCE_DIR) + "/" + document);
        EXPECT_EQ(documented, made) << document;
    }
}

using PortableCopyE2eTest = HostE2eTest;

TEST_F(PortableCopyE2eTest, KeepsItsResourcesBesideItselfAndNoneInTheUsersCache) {
    TempDir userCache;
    StartPublic();
    ASSERT_NE(StartHost({"XDG_CACHE_HOME=" + userCache.path()}), 0u) << host->Trace();
    for (const char* name : kResources)
        EXPECT_TRUE(fs::is_regular_file(host->Folder() + "/ZURizOdo/" + name)) << name;
    EXPECT_FALSE(fs::exists(userCache / "varnholt/ZURizOdo"));
}

}  // namespace
