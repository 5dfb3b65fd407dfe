/*
 * Runs a search bar over the page on top of the engine's find controller. Typing starts a search
 * and a separate count, whose answers come back as signals; the handlers merge them into m_index
 * and m_matches, and ShowCount writes these out and places the bar again for its new width.
 * m_asked tells OnFound whether an answer belongs to a new search or to a step. Keys are handled
 * in the entry first, and those it leaves reach the layout, where Ctrl+F opens the bar.
 */
#include "host/find/FindBar.h"

#include <algorithm>
#include <string>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "host/find/FindInPage.h"
#include "host/overlay/OverPageBar.h"

namespace {

constexpr guint kOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

constexpr const char* kStyle =
    ".vh-find-bar { background-color: #2d2d30; color: #f0f0f0; }"
    ".vh-find-bar label { min-width: 5em; }";

}  // namespace

CFindBar::CFindBar(GtkLayout* layout, WebKitWebView* view)
    : m_layout(layout),
      m_view(view),
      m_finder(webkit_web_view_get_find_controller(view)),
      m_bar(NewOverPageBar(layout, "find-bar", "vh-find-bar", kStyle)) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    m_entry = gtk_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(m_entry), Tr("查找"));
    gtk_entry_set_width_chars(GTK_ENTRY(m_entry), 24);
    m_count = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(m_count), 1);
    gtk_box_pack_start(GTK_BOX(row), m_entry, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), m_count, FALSE, FALSE, 0);
    SetOverPageBarContent(m_bar, row);

    g_signal_connect(m_entry, "key-press-event", G_CALLBACK(&CFindBar::OnEntryKey), this);
    g_signal_connect(m_entry, "changed", G_CALLBACK(&CFindBar::OnChanged), this);
    g_signal_connect(layout, "key-press-event", G_CALLBACK(&CFindBar::OnLayoutKey), this);
    g_signal_connect(m_finder, "found-text", G_CALLBACK(&CFindBar::OnFound), this);
    g_signal_connect(m_finder, "failed-to-find-text", G_CALLBACK(&CFindBar::OnNotFound), this);
    g_signal_connect(m_finder, "counted-matches", G_CALLBACK(&CFindBar::OnCounted), this);
}

// The layout and the finder can outlive this object, and their handlers hold its bare address.
CFindBar::~CFindBar() {
    g_signal_handlers_disconnect_by_data(m_layout, this);
    g_signal_handlers_disconnect_by_data(m_finder, this);
}

bool CFindBar::OpenFor(const GdkEventKey* event) {
    if (FindKeyFor(ChordOf(event)) != FindKey::Open) return false;
    Open();
    return true;
}

void CFindBar::Place(const GdkRectangle& page) {
    // Remembered even while the bar is hidden, because Open places it from here.
    m_page = page;
    if (!gtk_widget_get_visible(m_bar)) return;
    // Measured afresh: the count's text has changed since the last size was set.
    gtk_widget_set_size_request(m_bar, -1, -1);
    int width = 0, height = 0;
    gtk_widget_get_preferred_width(m_bar, nullptr, &width);
    gtk_widget_get_preferred_height(m_bar, nullptr, &height);
    // Keeps the bar within the page, and a negative page size counts as 0. On a page 800 wide at x
    // 0, a bar of 300 lands at x 500; one of 900 is cut to 800 and lands at 0.
    width = std::min(width, std::max(page.width, 0));
    height = std::min(height, std::max(page.height, 0));
    gtk_layout_move(m_layout, m_bar, page.x + page.width - width, page.y);
    gtk_widget_set_size_request(m_bar, width, height);
}

gboolean CFindBar::OnLayoutKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    return static_cast<CFindBar*>(self)->OpenFor(event);
}

gboolean CFindBar::OnEntryKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* bar = static_cast<CFindBar*>(self);
    switch (FindKeyFor(ChordOf(event))) {
        case FindKey::Next: bar->Step(true); return TRUE;
        case FindKey::Previous: bar->Step(false); return TRUE;
        case FindKey::Close: bar->Close(); return TRUE;
        // Ctrl+F again reaches the layout: the text is selected for a new search.
        case FindKey::Open:
        case FindKey::Nothing: return FALSE;
    }
    return FALSE;
}

void CFindBar::OnChanged(GtkEditable*, gpointer self) {
    static_cast<CFindBar*>(self)->Search();
}

void CFindBar::Open() {
    // Shown before it is placed, as Place only stores the page for a hidden bar.
    ShowOverPage(m_bar);
    Place(m_page);
    gtk_widget_grab_focus(m_entry);
    gtk_editable_select_region(GTK_EDITABLE(m_entry), 0, -1);
    // Searches again: the page may have changed since the bar was last open.
    Search();
}

void CFindBar::Close() {
    gtk_widget_hide(m_bar);
    // Ends the search in the engine too, so its match highlighting does not stay on the page.
    webkit_find_controller_search_finish(m_finder);
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
    DebugTrace("Find bar closed\n");
}

void CFindBar::Search() {
    const char* text = gtk_entry_get_text(GTK_ENTRY(m_entry));
    // Forgets the old result before asking: until an answer arrives Step does nothing, and OnFound
    // may take the search's own number.
    m_index = 0;
    m_matches = 0;
    if (*text == '\0') {
        webkit_find_controller_search_finish(m_finder);
        gtk_label_set_text(GTK_LABEL(m_count), "");
        return;
    }
    m_asked = Asked::Search;
    // Two requests with separate answers: counted-matches for this one, found-text or
    // failed-to-find-text for the next. The handlers cope with either order.
    webkit_find_controller_count_matches(m_finder, text, kOptions, kMostMatches);
    webkit_find_controller_search(m_finder, text, kOptions, kMostMatches);
}

void CFindBar::Step(bool forward) {
    if (m_matches == 0) return;
    // Recorded before the request, since OnFound needs the direction to move the index.
    m_asked = forward ? Asked::Next : Asked::Previous;
    if (forward)
        webkit_find_controller_search_next(m_finder);
    else
        webkit_find_controller_search_previous(m_finder);
}

void CFindBar::OnFound(WebKitFindController*, guint count, gpointer self) {
    auto* bar = static_cast<CFindBar*>(self);
    // The count comes on its own; until then the search's own number stands.
    if (bar->m_matches == 0) bar->m_matches = KnownMatches(count);
    // A new search stands on match 1. A step follows the engine's wrap-around: Next at 5 of 5
    // gives 1, Previous at 1 gives 5.
    bar->m_index = bar->m_asked == Asked::Search
                       ? 1
                       : StepMatch(bar->m_index, bar->m_matches, bar->m_asked == Asked::Next);
    bar->ShowCount();
}

void CFindBar::OnNotFound(WebKitFindController*, gpointer self) {
    auto* bar = static_cast<CFindBar*>(self);
    bar->m_index = 0;
    bar->m_matches = 0;
    bar->ShowCount();
}

void CFindBar::OnCounted(WebKitFindController*, guint count, gpointer self) {
    auto* bar = static_cast<CFindBar*>(self);
    bar->m_matches = KnownMatches(count);
    // When the count arrives before found-text, the bar shows match 1 rather than 0; an index
    // already set is left alone.
    if (bar->m_matches > 0 && bar->m_index == 0) bar->m_index = 1;
    bar->ShowCount();
}

void CFindBar::ShowCount() {
    const bool searching = *gtk_entry_get_text(GTK_ENTRY(m_entry)) != '\0';
    gtk_label_set_text(GTK_LABEL(m_count), MatchCountText(searching, m_index, m_matches).c_str());
    // A longer count widens the bar towards the page's left, never past its right edge.
    Place(m_page);
    DebugTrace("Find bar shows match %d of %d\n", m_index, m_matches);
}
