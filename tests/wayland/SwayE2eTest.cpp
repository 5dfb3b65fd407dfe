#include "tests/e2e/E2eFixture.h"
// Xlib (through the fixture's header) after gtest; no X display is used here.
#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The e2e host natively on the sway of scripts/with-test-sway.sh, which gives
// every window a title bar and border unless it draws its own, and tiles it
// over the whole output.

namespace {

constexpr const char* kApplicationId = "io.github.varnholt.Console";

std::string SwayTree() {
    std::string tree;
    FILE* pipe = popen("swaymsg -r -t get_tree", "r");
    if (pipe == nullptr) return tree;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) tree.append(buffer, read);
    pclose(pipe);
    return tree;
}

const cJSON* FindView(const cJSON* node, const char* appId) {
    const cJSON* id = cJSON_GetObjectItemCaseSensitive(node, "app_id");
    if (cJSON_IsString(id) && std::string(id->valuestring) == appId) return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        const cJSON* child = nullptr;
        cJSON_ArrayForEach(child, cJSON_GetObjectItemCaseSensitive(node, children)) {
            if (const cJSON* found = FindView(child, appId)) return found;
        }
    }
    return nullptr;
}

int Number(const cJSON* node, const char* object, const char* field) {
    const cJSON* item =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(node, object), field);
    return cJSON_IsNumber(item) ? item->valueint : -1;
}

// What sway says of the host's window.
struct View {
    bool found = false;
    std::string border;
    int titleHeight = -1;
    int tileWidth = -1, tileHeight = -1;      // the room sway gives it
    int windowWidth = -1, windowHeight = -1;  // the window in it
};

View HostView() {
    View view;
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> tree(cJSON_Parse(SwayTree().c_str()),
                                                         cJSON_Delete);
    const cJSON* node = tree != nullptr ? FindView(tree.get(), kApplicationId) : nullptr;
    if (node == nullptr) return view;
    view.found = true;
    const cJSON* border = cJSON_GetObjectItemCaseSensitive(node, "border");
    if (cJSON_IsString(border)) view.border = border->valuestring;
    view.titleHeight = Number(node, "deco_rect", "height");
    view.tileWidth = Number(node, "rect", "width");
    view.tileHeight = Number(node, "rect", "height");
    view.windowWidth = Number(node, "window_rect", "width");
    view.windowHeight = Number(node, "window_rect", "height");
    return view;
}

// The page reports its viewport once loaded and whenever it changes.
std::string SizeReports() {
    return "function vhReportSize() {"
           "  fetch('/report?size=' + innerWidth + 'x' + innerHeight); }"
           "vhReportSize(); addEventListener('resize', vhReportSize);";
}

TEST(SwayE2eTest, TiledTheWindowTakesItsTileAndFloatingItHasNoTitleBarButItsOwn) {
    ASSERT_NE(getenv("SWAYSOCK"), nullptr) << "run under scripts/with-test-sway.sh";
    RefusingPort down;
    ConsoleServer intranet;
    intranet.Serve("/", ColourPage("#2060c0", SizeReports()));
    HostProcess host(VARNHOLT_E2E_EXE);
    host.Start({"VARNHOLT_INTRANET_URL=" + intranet.Url(),
                "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});

    // Tiled over the whole output (960 x 540 logical pixels at scale 2), the
    // window is the size sway gives it, not the larger start size.
    View view;
    ASSERT_TRUE(Eventually([&] {
        view = HostView();
        return view.found && view.windowWidth > 0 && view.windowWidth <= view.tileWidth &&
               view.windowHeight <= view.tileHeight;
    })) << "window "
        << view.windowWidth << "x" << view.windowHeight << " in a tile of " << view.tileWidth << "x"
        << view.tileHeight << "\n"
        << host.Trace();
    // The page is the window less the frame line around it and the caption strip.
    const std::string page =
        std::to_string(view.windowWidth - 4) + "x" + std::to_string(view.windowHeight - 19);
    EXPECT_TRUE(Eventually([&] { return intranet.WasRequested("/report?size=" + page); }))
        << "expected " << page << "\n"
        << [&] {
               std::string requests;
               for (const std::string& request : intranet.Requests()) requests += request + " ";
               return requests;
           }();

    // Floating, sway draws a title bar for every window that does not say it
    // decorates itself.
    ASSERT_EQ(
        system(
            ("swaymsg -q '[app_id=" + std::string(kApplicationId) + "] floating enable'").c_str()),
        0);
    EXPECT_TRUE(Eventually([&] {
        view = HostView();
        return view.found && view.border == "csd" && view.titleHeight == 0;
    })) << "border "
        << view.border << ", title bar " << view.titleHeight << " px";
    EXPECT_TRUE(host.Running()) << host.Trace();
}

}  // namespace
