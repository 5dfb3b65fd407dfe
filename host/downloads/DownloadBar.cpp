/*
 * Shows downloads in one bar along the bottom edge of the page, one line of text at a time. Show
 * is the way in: it turns an event into text, picks the button that fits the event's kind, and
 * either starts the hide timer or leaves the bar up. The id, folder and page rectangle it works
 * with are kept in members, because the button callbacks and Place run later, from the main loop.
 * The timer and the signal handlers hold a plain pointer to the bar object.
 */
#include "host/downloads/DownloadBar.h"

#include <gio/gio.h>

#include <algorithm>
#include <utility>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/downloads/Downloads.h"
#include "host/overlay/OverPageBar.h"
#include "host/recovery/LoadErrorText.h"

namespace {

// Long enough to read the line and reach the button.
constexpr guint kShowSeconds = 6;

constexpr const char* kStyle =
    ".vh-download-bar { background-color: #2d2d30; color: #f0f0f0; }"
    ".vh-download-bar button { padding: 2px 12px; }";

// A negative fraction means the share is unknown, so the byte count stands in for it. The
// percentage is cut, not rounded: 0.426 gives 42%, and 100% appears only once the fraction reaches
// 1.
std::string ProgressText(const DownloadEvent& event) {
    std::string text = FillText(Tr("正在下载 {1}"), {event.name});
    if (event.fraction >= 0)
        return text + "  " + std::to_string(static_cast<int>(event.fraction * 100)) + "%";
    // Before the first byte there is no size worth showing, so the name stands alone.
    if (event.bytes == 0) return text;
    gchar* size = g_format_size(event.bytes);
    text += std::string("  ") + size;
    g_free(size);
    return text;
}

// Gives the line for any kind of event, progress included, so Show needs no other source of text.
std::string EndText(const DownloadEvent& event) {
    switch (event.kind) {
        case DownloadEvent::Kind::Progress: return ProgressText(event);
        case DownloadEvent::Kind::Finished:
            return FillText(event.unverified
                                ? Tr("已下载 {1}（服务器未告知大小，无法确认是否完整）")
                                : Tr("已下载 {1}"),
                            {event.name});
        case DownloadEvent::Kind::Failed:
            // Without an error domain the event carries its own wording; with one, the text is
            // looked up from domain and code.
            return FillText(
                Tr("{1} 下载失败：{2}"),
                {event.name, event.errorDomain.empty()
                                 ? event.error
                                 : DownloadErrorText(event.errorDomain, event.errorCode)});
        case DownloadEvent::Kind::Cancelled: return FillText(Tr("已取消下载 {1}"), {event.name});
        case DownloadEvent::Kind::Refused:
            return FillText(Tr("已阻止下载 {1}：网页未经操作又开始了下载"), {event.name});
    }
    return {};
}

}  // namespace

CDownloadBar::CDownloadBar(GtkLayout* layout, std::function<void(unsigned id)> cancel)
    : m_layout(layout),
      m_cancel(std::move(cancel)),
      m_bar(NewOverPageBar(layout, "download-bar", "vh-download-bar", kStyle)) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    m_label = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(m_label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_xalign(GTK_LABEL(m_label), 0);
    gtk_box_pack_start(GTK_BOX(row), m_label, TRUE, TRUE, 0);
    // Packed from the end: each at the bar's right end when it shows.
    m_closeButton = AddButton(row, Tr("关闭"), G_CALLBACK(&CDownloadBar::OnClose));
    m_openFolder = AddButton(row, Tr("打开文件夹"), G_CALLBACK(&CDownloadBar::OnOpenFolder));
    m_cancelButton = AddButton(row, Tr("取消"), G_CALLBACK(&CDownloadBar::OnCancel));
    SetOverPageBarContent(m_bar, row);
    g_signal_connect(m_bar, "key-press-event", G_CALLBACK(&CDownloadBar::OnKey), this);
}

GtkWidget* CDownloadBar::AddButton(GtkWidget* row, const char* label, GCallback clicked) {
    GtkWidget* button = gtk_button_new_with_label(label);
    // A click must not take the keyboard from the page; Tab reaches it.
    gtk_widget_set_focus_on_click(button, FALSE);
    g_signal_connect(button, "clicked", clicked, this);
    gtk_box_pack_end(GTK_BOX(row), button, FALSE, FALSE, 0);
    return button;
}

// A timer still pending would call OnHideTimer with a pointer to a destroyed object.
CDownloadBar::~CDownloadBar() {
    StopTimer();
}

// The bar has room for one download, so the latest event replaces whatever was shown. The old
// timer goes first; otherwise the end of an earlier download could hide this message too soon.
void CDownloadBar::Show(const DownloadEvent& event) {
    StopTimer();
    const std::string text = EndText(event);
    gtk_label_set_text(GTK_LABEL(m_label), text.c_str());
    const bool underWay = event.kind == DownloadEvent::Kind::Progress;
    // How a download ended, as the operator read it.
    if (!underWay) DebugTrace("Download bar: %s\n", TraceText(text).c_str());
    const bool finished = event.kind == DownloadEvent::Kind::Finished;
    gtk_widget_set_visible(m_cancelButton, underWay);
    gtk_widget_set_visible(m_openFolder, finished);
    // Why a download failed or was refused stays until the operator has read
    // it and closes it.
    const bool stays =
        event.kind == DownloadEvent::Kind::Failed || event.kind == DownloadEvent::Kind::Refused;
    gtk_widget_set_visible(m_closeButton, stays);
    // Cancel acts on the download now in the line: if 7 reports after 5, the button stops 7.
    m_shown = event.id;
    if (finished) m_folder = event.folder;
    if (!underWay && !stays) HideLater();
    ShowOverPage(m_bar);
    // Must follow the showing, since Place leaves a hidden bar alone, and the button changes
    // above, since they can alter the preferred height.
    Place(m_page);
}

// The rectangle is stored even while the bar is hidden, so the next Show places it correctly.
void CDownloadBar::Place(const GdkRectangle& page) {
    m_page = page;
    if (!gtk_widget_get_visible(m_bar)) return;
    int height = 0;
    gtk_widget_get_preferred_height(m_bar, nullptr, &height);
    // The bar never grows taller than the page. With page.y 40, page height 600 and a preferred
    // height of 36, it sits at y 604; on a page 20 high it shrinks to 20 and sits at y 40.
    height = std::min(height, std::max(page.height, 0));
    gtk_layout_move(m_layout, m_bar, page.x, page.y + page.height - height);
    gtk_widget_set_size_request(m_bar, std::max(page.width, 0), height);
}

void CDownloadBar::HideLater() {
    m_hideTimer = g_timeout_add_seconds(kShowSeconds, &CDownloadBar::OnHideTimer, this);
}

void CDownloadBar::StopTimer() {
    // Zero stands for no timer, and GLib accepts no source id of 0.
    if (m_hideTimer != 0) g_source_remove(m_hideTimer);
    m_hideTimer = 0;
}

gboolean CDownloadBar::OnHideTimer(gpointer self) {
    auto* bar = static_cast<CDownloadBar*>(self);
    GdkWindow* window = gtk_widget_get_window(bar->m_bar);
    GdkDisplay* display = gtk_widget_get_display(bar->m_bar);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // Starting at -1 counts as outside the bar when there is no window to ask.
    int x = -1, y = -1;
    if (window != nullptr) gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
    // The operator is reading it, or about to click: it stays a little longer.
    if (x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(bar->m_bar) &&
        y < gtk_widget_get_allocated_height(bar->m_bar))
        return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE ends the source, so its id must be forgotten or StopTimer would
    // later remove one that no longer exists.
    bar->m_hideTimer = 0;
    gtk_widget_hide(bar->m_bar);
    return G_SOURCE_REMOVE;
}

void CDownloadBar::Hide() {
    StopTimer();
    // Asked before hiding, because a hidden widget loses the focus.
    const bool hadKeyboard = gtk_widget_is_focus(m_closeButton) ||
                             gtk_widget_is_focus(m_openFolder) ||
                             gtk_widget_is_focus(m_cancelButton);
    gtk_widget_hide(m_bar);
    // The keyboard goes back to the page it came from.
    if (hadKeyboard) gtk_widget_child_focus(GTK_WIDGET(m_layout), GTK_DIR_TAB_FORWARD);
}

void CDownloadBar::OnClose(GtkButton*, gpointer self) {
    static_cast<CDownloadBar*>(self)->Hide();
}

gboolean CDownloadBar::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    // FALSE passes other keys on, so Tab and Enter still work on the buttons.
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<CDownloadBar*>(self)->Hide();
    return TRUE;
}

void CDownloadBar::OnCancel(GtkButton*, gpointer self) {
    auto* bar = static_cast<CDownloadBar*>(self);
    // The bar stays as it is here; its text changes with the next event given to Show.
    if (bar->m_cancel) bar->m_cancel(bar->m_shown);
}

void CDownloadBar::OnOpenFolder(GtkButton*, gpointer self) {
    auto* bar = static_cast<CDownloadBar*>(self);
    // Yields null for a path that is not absolute, an empty one included, and then nothing is
    // opened.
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
