#include <gtest/gtest.h>
// Xlib after gtest.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "host/downloads/DownloadBar.h"
#include "host/downloads/Downloads.h"
#include "host/find/FindBar.h"
#include "platform/MessageCatalogue.h"

// The bars the host lays over the page, in the session's language and at the
// display's scale (ctest runs this in Chinese and English, at GDK_SCALE 1 and
// 2), measured by the toolkit: every widget inside its bar with space to its
// edges, its text wholly inside the widget, the bar inside the page.

namespace {

// The page as a maximised window at scale 2 on a 1920 x 1080 screen leaves it
// (960 logical pixels less the frame), the narrowest the host meets.
constexpr GdkRectangle kPage{1, 16, 958, 500};
// Space kept between a bar's edges and what it holds: text never touches the
// frame, buttons are never flush with it.
constexpr int kSideSpacing = 6, kEndSpacing = 4;

std::string Describe(const GdkRectangle& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

void RunPending() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Runs the main loop until `condition` holds, for up to 20 s.
template <typename Condition>
bool LoopUntil(Condition condition) {
    const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < end) {
        RunPending();
        if (condition()) return true;
        g_usleep(10000);
    }
    return false;
}

void Collect(GtkWidget* widget, std::vector<GtkWidget*>& found) {
    if (!gtk_widget_get_visible(widget)) return;
    if (GTK_IS_ENTRY(widget) || GTK_IS_LABEL(widget) || GTK_IS_BUTTON(widget))
        found.push_back(widget);
    if (GTK_IS_BUTTON(widget)) return;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr; child = child->next)
            Collect(GTK_WIDGET(child->data), found);
        g_list_free(children);
    }
}

// A widget's place in `ancestor`'s coordinates.
GdkRectangle PlaceIn(GtkWidget* widget, GtkWidget* ancestor) {
    GdkRectangle place{0, 0, gtk_widget_get_allocated_width(widget),
                       gtk_widget_get_allocated_height(widget)};
    gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &place.x, &place.y);
    return place;
}

// Where the bar's layout falls short; empty when every text shows whole.
std::string Faults(GtkWidget* layout, GtkWidget* bar) {
    std::string faults;
    const GdkRectangle barPlace = PlaceIn(bar, layout);
    if (!Inside(barPlace, kPage))
        faults += "bar " + Describe(barPlace) + " outside the page " + Describe(kPage) + "\n";
    const GdkRectangle content{kSideSpacing, kEndSpacing, barPlace.width - 2 * kSideSpacing,
                               barPlace.height - 2 * kEndSpacing};
    std::vector<GtkWidget*> widgets;
    Collect(bar, widgets);
    for (GtkWidget* widget : widgets) {
        const GdkRectangle place = PlaceIn(widget, bar);
        const std::string name = G_OBJECT_TYPE_NAME(widget);
        if (!Inside(place, content))
            faults += name + " " + Describe(place) + " closer to the bar's edges than " +
                      Describe(content) + "\n";
        int minimum = 0;
        gtk_widget_get_preferred_width(widget, &minimum, nullptr);
        if (place.width < minimum)
            faults += name + " " + std::to_string(place.width) + " wide of the " +
                      std::to_string(minimum) + " it needs\n";
        if (GTK_IS_LABEL(widget) &&
            gtk_label_get_ellipsize(GTK_LABEL(widget)) == PANGO_ELLIPSIZE_NONE) {
            int textWidth = 0, textHeight = 0;
            pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(widget)), &textWidth,
                                        &textHeight);
            if (textWidth > place.width || textHeight > place.height)
                faults += std::string("\"") + gtk_label_get_text(GTK_LABEL(widget)) + "\" " +
                          std::to_string(textWidth) + " wide in " + std::to_string(place.width) +
                          "\n";
        }
    }
    return faults;
}

GtkWidget* NamedChild(GtkWidget* layout, const char* name) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
    for (GList* child = children; child != nullptr; child = child->next)
        if (g_str_equal(gtk_widget_get_name(GTK_WIDGET(child->data)), name))
            found = GTK_WIDGET(child->data);
    g_list_free(children);
    return found;
}

template <typename Type>
Type* First(GtkWidget* bar, GType type) {
    std::vector<GtkWidget*> widgets;
    Collect(bar, widgets);
    for (GtkWidget* widget : widgets)
        if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return reinterpret_cast<Type*>(widget);
    return nullptr;
}

class OverPageBarLayoutTest : public ::testing::Test {
protected:
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;
    WebKitWebView* view = nullptr;

    static void SetUpTestSuite() {
        LoadMessageCatalogue(VH_BUILD_DIR);
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    }
    void SetUp() override {
        // The scale and the language ctest asked for are the ones in force.
        const char* scale = g_getenv("GDK_SCALE");
        ASSERT_NE(scale, nullptr);
        const bool english = g_str_has_prefix(g_getenv("LANGUAGE"), "en");
        ASSERT_STREQ(Tr("无匹配"), english ? "No matches" : "无匹配");

        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), kPage.x * 2 + kPage.width,
                                    kPage.y + kPage.height + 1);
        layout = gtk_layout_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(window), layout);
        view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        gtk_widget_set_size_request(GTK_WIDGET(view), kPage.width, kPage.height);
        gtk_layout_put(GTK_LAYOUT(layout), GTK_WIDGET(view), kPage.x, kPage.y);
        gtk_widget_show_all(window);
        ASSERT_TRUE(LoopUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(view)); }));
        ASSERT_EQ(gtk_widget_get_scale_factor(window), atoi(scale));
    }
    void TearDown() override {
        if (window != nullptr) gtk_widget_destroy(window);
        RunPending();
    }
};

// Ctrl+F, then each search: the count the bar shows, and that it shows whole.
TEST_F(OverPageBarLayoutTest, TheFindBarShowsEveryCountWholeInsideThePage) {
    std::string page = "<body>";
    for (int i = 0; i < 16; ++i) page += "<p>green tea</p>";
    // More than the bar counts.
    for (int i = 0; i < 1200; ++i) page += "<span>rice </span>";
    bool loaded = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
                         if (event == WEBKIT_LOAD_FINISHED) *done = true;
                     }),
                     &loaded);
    webkit_web_view_load_html(view, page.c_str(), "http://127.0.0.1/");
    ASSERT_TRUE(LoopUntil([&] { return loaded; }));

    CFindBar findBar(GTK_LAYOUT(layout), view);
    findBar.Place(kPage);
    GdkEvent* ctrlF = gdk_event_new(GDK_KEY_PRESS);
    ctrlF->key.keyval = GDK_KEY_f;
    ctrlF->key.state = GDK_CONTROL_MASK;
    ASSERT_TRUE(findBar.OpenFor(&ctrlF->key));
    gdk_event_free(ctrlF);
    GtkWidget* bar = NamedChild(layout, "find-bar");
    ASSERT_NE(bar, nullptr);
    GtkEntry* entry = First<GtkEntry>(bar, GTK_TYPE_ENTRY);
    GtkLabel* count = First<GtkLabel>(bar, GTK_TYPE_LABEL);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(count, nullptr);

    struct Search {
        const char* text;
        std::string shown;
    } searches[] = {
        {"tea", FillText(Tr("{1}/{2}"), {"1", "16"})},
        {"tea pot", Tr("无匹配")},
        {"green", FillText(Tr("{1}/{2}"), {"1", "16"})},
        {"", ""},
        {"coffee", Tr("无匹配")},
        {"rice", FillText(Tr("{1}/{2}+"), {"1", "1000"})},
    };
    for (const Search& search : searches) {
        gtk_entry_set_text(entry, search.text);
        EXPECT_TRUE(LoopUntil([&] {
            return search.shown == gtk_label_get_text(count) && Faults(layout, bar).empty();
        })) << "\""
            << search.text << "\" shows \"" << gtk_label_get_text(count) << "\"\n"
            << Faults(layout, bar);
    }
}

// Each line a download leaves on the bar, with the buttons that go with it.
TEST_F(OverPageBarLayoutTest, TheDownloadBarKeepsItsSpacingAndEveryButtonInsideThePage) {
    CDownloadBar downloadBar(GTK_LAYOUT(layout), [](unsigned) {});
    downloadBar.Place(kPage);
    DownloadEvent progress;
    progress.name = "orders.csv";
    progress.fraction = 0.42;
    DownloadEvent finished = progress;
    finished.kind = DownloadEvent::Kind::Finished;
    finished.unverified = true;
    finished.folder = "/tmp";
    DownloadEvent failed = progress;
    failed.kind = DownloadEvent::Kind::Failed;
    failed.errorDomain = "soup-http-error-quark";
    failed.errorCode = 7;
    DownloadEvent longName = progress;
    longName.name = std::string(300, 'x') + ".csv";
    for (const DownloadEvent& event : {progress, finished, failed, longName}) {
        downloadBar.Show(event);
        GtkWidget* bar = NamedChild(layout, "download-bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(LoopUntil([&] {
            return gtk_widget_get_mapped(bar) && Faults(layout, bar).empty();
        })) << event.name
            << "\n"
            << Faults(layout, bar);
    }
}

}  // namespace
