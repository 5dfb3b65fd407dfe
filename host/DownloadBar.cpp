#include "host/DownloadBar.h"

#include <gio/gio.h>

#include <algorithm>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/browser/Downloads.h"

namespace {

// Long enough to read the line and reach the button.
constexpr guint kShowSeconds = 6;

constexpr const char* kStyle =
    ".vh-download-bar { background-color: #2d2d30; color: #f0f0f0; padding: 4px 10px; }"
    ".vh-download-bar button { padding: 2px 12px; }";

std::string ProgressText(const DownloadEvent& event) {
    std::string text = "正在下载 " + event.name;
    if (event.fraction >= 0)
        return text + "  " + std::to_string(static_cast<int>(event.fraction * 100)) + "%";
    if (event.bytes == 0) return text;
    gchar* size = g_format_size(event.bytes);
    text += std::string("  ") + size;
    g_free(size);
    return text;
}

}  // namespace

CDownloadBar::CDownloadBar(GtkLayout* layout) : m_layout(layout) {
    m_bar = gtk_event_box_new();
    gtk_widget_set_name(m_bar, "download-bar");
    GtkStyleContext* style = gtk_widget_get_style_context(m_bar);
    gtk_style_context_add_class(style, "vh-download-bar");
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    m_label = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(m_label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_xalign(GTK_LABEL(m_label), 0);
    m_button = gtk_button_new_with_label("打开文件夹");
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_button), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    // A click must not take the keyboard from the page.
    gtk_widget_set_can_focus(m_button, FALSE);
    gtk_widget_set_focus_on_click(m_button, FALSE);
    g_signal_connect(m_button, "clicked", G_CALLBACK(&CDownloadBar::OnOpenFolder), this);
    gtk_box_pack_start(GTK_BOX(row), m_label, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(row), m_button, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(m_bar), row);
    gtk_widget_show_all(row);
    gtk_widget_set_no_show_all(m_bar, TRUE);
    g_signal_connect(m_bar, "realize", G_CALLBACK(&CDownloadBar::OnRealize), nullptr);
    gtk_layout_put(m_layout, m_bar, 0, 0);
}

// The timeout holds a bare pointer to this object, so it must not outlive it.
CDownloadBar::~CDownloadBar() {
    StopTimer();
}

void CDownloadBar::OnRealize(GtkWidget* bar, gpointer) {
    // The page draws into a window of its own; the bar needs one too to stay above it.
    gdk_window_ensure_native(gtk_widget_get_window(bar));
}

void CDownloadBar::Show(const DownloadEvent& event) {
    StopTimer();
    switch (event.kind) {
        case DownloadEvent::Kind::Progress:
            gtk_label_set_text(GTK_LABEL(m_label), ProgressText(event).c_str());
            gtk_widget_hide(m_button);
            break;
        case DownloadEvent::Kind::Finished:
            gtk_label_set_text(GTK_LABEL(m_label),
                               ("已下载 " + event.name +
                                (event.unverified ? "（服务器未告知大小，无法确认是否完整）" : ""))
                                   .c_str());
            m_folder = event.folder;
            gtk_widget_show(m_button);
            HideLater();
            break;
        case DownloadEvent::Kind::Failed:
            gtk_label_set_text(GTK_LABEL(m_label),
                               ("下载失败：" + event.name + "（" + event.error + "）").c_str());
            gtk_widget_hide(m_button);
            HideLater();
            break;
    }
    gtk_widget_show(m_bar);
    Place(m_page);
    if (GdkWindow* window = gtk_widget_get_window(m_bar)) gdk_window_raise(window);
}

void CDownloadBar::Place(const GdkRectangle& page) {
    m_page = page;
    if (!gtk_widget_get_visible(m_bar)) return;
    int height = 0;
    gtk_widget_get_preferred_height(m_bar, nullptr, &height);
    // A page lower than the bar squeezes it. With the page at y 40 and 600 high, a bar of 36 goes
    // to y 604; with a page height of 20 it is cut to 20 and starts at y 40.
    height = std::min(height, std::max(page.height, 0));
    gtk_layout_move(m_layout, m_bar, page.x, page.y + page.height - height);
    gtk_widget_set_size_request(m_bar, std::max(page.width, 0), height);
}

void CDownloadBar::HideLater() {
    m_hideTimer = g_timeout_add_seconds(kShowSeconds, &CDownloadBar::OnHideTimer, this);
}

void CDownloadBar::StopTimer() {
    if (m_hideTimer != 0) g_source_remove(m_hideTimer);
    m_hideTimer = 0;
}

gboolean CDownloadBar::OnHideTimer(gpointer self) {
    auto* bar = static_cast<CDownloadBar*>(self);
    GdkWindow* window = gtk_widget_get_window(bar->m_bar);
    GdkDisplay* display = gtk_widget_get_display(bar->m_bar);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = -1, y = -1;
    // Without a window the position stays at -1, which counts as outside, and the bar is hidden.
    // With the pointer inside, the same timer runs another full interval before it looks again.
    if (window != nullptr) gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
    // The operator is reading it, or about to click: it stays a little longer.
    if (x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(bar->m_bar) &&
        y < gtk_widget_get_allocated_height(bar->m_bar))
        return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE ends the source, so its id is cleared first; otherwise StopTimer
    // would later remove a source that is gone.
    bar->m_hideTimer = 0;
    gtk_widget_hide(bar->m_bar);
    return G_SOURCE_REMOVE;
}

void CDownloadBar::OnOpenFolder(GtkButton*, gpointer self) {
    auto* bar = static_cast<CDownloadBar*>(self);
    // Gives null for a path that is not absolute, an empty one included; the click then does
    // nothing.
    gchar* uri = g_filename_to_uri(bar->m_folder.c_str(), nullptr, nullptr);
    if (uri == nullptr) return;
    GdkAppLaunchContext* context =
        gdk_display_get_app_launch_context(gtk_widget_get_display(bar->m_bar));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(context), &error)) {
        DebugTrace("Cannot open folder %s: %s\n", TraceText(bar->m_folder).c_str(),
                   TraceText(error->message).c_str());
        g_error_free(error);
    }
    g_object_unref(context);
    g_free(uri);
}
