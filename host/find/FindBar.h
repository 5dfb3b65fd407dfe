#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// Find in the page: Ctrl+F (when the page lets it pass) shows a bar over the
// page's top right corner; typing searches as you type, Enter and Shift+Enter
// go to the next and previous match, the bar counts them, Esc closes it and
// gives the page the keyboard back. The engine's find controller does the
// searching and marks the matches.
class CFindBar {
public:
    // `layout` receives the keys that `view`, placed in it, passes on.
    CFindBar(GtkLayout* layout, WebKitWebView* view);
    ~CFindBar();
    CFindBar(const CFindBar&) = delete;
    CFindBar& operator=(const CFindBar&) = delete;

    // Opens the bar for Ctrl+F; false for any other key.
    bool OpenFor(const GdkEventKey* event);
    // Follows the page's place in the layout.
    void Place(const GdkRectangle& page);

private:
    // What the next answer of the find controller is about.
    enum class Asked { Search, Next, Previous };

    static gboolean OnLayoutKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnEntryKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static void OnChanged(GtkEditable*, gpointer self);
    static void OnFound(WebKitFindController*, guint count, gpointer self);
    static void OnNotFound(WebKitFindController*, gpointer self);
    static void OnCounted(WebKitFindController*, guint count, gpointer self);

    void Open();
    void Close();
    void Search();
    void Step(bool forward);
    void ShowCount();

    GtkLayout* m_layout;
    WebKitWebView* m_view;
    WebKitFindController* m_finder;
    GtkWidget* m_bar;
    GtkWidget* m_entry;
    GtkWidget* m_count;
    GdkRectangle m_page{0, 0, 0, 0};
    Asked m_asked = Asked::Search;
    int m_index = 0;  // the current match, from 1
    int m_matches = 0;
};
