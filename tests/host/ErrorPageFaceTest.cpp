#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/Messages.h"
#include "host/recovery/ErrorPage.h"
#include "platform/MessageCatalogue.h"

// The host's own page in the session's language (ctest runs this in Chinese
// and in English), as the engine lays it out: Chinese in a Chinese face,
// other languages in the desktop's own.

namespace {

std::string PageTemplate() {
    std::ifstream file(VH_ERROR_PAGE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ErrorPageFace, TheSessionsLanguageChoosesTheFace) {
    LoadMessageCatalogue(VH_BUILD_DIR);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    const bool english = g_str_has_prefix(g_getenv("LANGUAGE"), "en");

    const std::string page =
        FillErrorPage(PageTemplate(), {"http://127.0.0.1:9/", Tr("服务器拒绝了连接"), "", 5});
    // What the engine made of the page, where the test can read it.
    const std::string report =
        "<script>document.title = document.documentElement.lang + '|' +"
        " getComputedStyle(document.body).fontFamily;</script>";
    WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_object_ref_sink(view);
    webkit_web_view_load_html(view, (page + report).c_str(), "about:blank");
    const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    auto title = [&] {
        const char* text = webkit_web_view_get_title(view);
        return std::string(text != nullptr ? text : "");
    };
    while (title().find('|') == std::string::npos && g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, TRUE);

    EXPECT_EQ(title(), english ? "en|sans-serif" : "zh-CN|\"WenQuanYi Micro Hei\", sans-serif");
    g_object_unref(view);
}

}  // namespace
