#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

// The bundled demo console, its files and the bridge module as they are in the
// source tree, served as scripts/run.sh serves them (the module at /sdk/) and
// driven by real clicks on its buttons.
namespace {

// A file of the source tree, found from this file's own path.
std::string SourceFile(const std::string& path) {
    const std::string self = __FILE__;
    std::ifstream in(self.substr(0, self.rfind("tests/e2e/")) + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Added to the demo's page for the test: it reports where each button is, in
// page coordinates, after loading and after every resize; mirrors every line
// the demo logs to /log; and at the gate "oversize" fills the custom message
// field with a message of 300 bytes.
constexpr const char* kProbe = R"(<script>
(function () {
  function centre(element, left, top) {
    var r = element.getBoundingClientRect();
    return Math.round(left + r.left + r.width / 2) + ',' + Math.round(top + r.top + r.height / 2);
  }
  function where() {
    var parts = ['w=' + innerWidth];
    document.querySelectorAll('button[data-action]').forEach(function (b) {
      parts.push(b.dataset.action + '=' + centre(b, 0, 0));
    });
    var frame = document.querySelector('iframe');
    var f = frame.getBoundingClientRect();
    frame.contentDocument.querySelectorAll('button[data-action]').forEach(function (b) {
      parts.push('frame-' + b.dataset.action + '=' +
                 centre(b, f.left + frame.clientLeft, f.top + frame.clientTop));
    });
    fetch('/where?' + parts.join('&'));
  }
  addEventListener('load', function () { where(); addEventListener('resize', where); });
  new MutationObserver(function (changes) {
    changes.forEach(function (change) {
      change.addedNodes.forEach(function (item) {
        fetch('/log?' + encodeURIComponent(item.textContent));
      });
    });
  }).observe(document.getElementById('log'), { childList: true });
  fetch('/gate?oversize').then(function () {
    document.getElementById('custom-text').value =
        '{"m":1,"s":3,"p":"' + 'x'.repeat(280) + '"}';
    fetch('/report?oversize-ready');
  });
})();
</script>)";

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Near(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

class DemoConsoleE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    void StartDemo() {
        StartIntranet();
        std::string index = SourceFile("demo/index.html");
        const size_t end = index.rfind("</body>");
        ASSERT_NE(end, std::string::npos);
        index.insert(end, kProbe);
        intranet->Serve("/", index);
        for (const char* file : {"console.js", "console.css", "frame.html"})
            intranet->Serve(std::string("/") + file, SourceFile(std::string("demo/") + file));
        intranet->Serve("/sdk/varnholt-bridge.js", SourceFile("sdk/varnholt-bridge.js"));
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
    }

    // The buttons' centres from the page's latest report, once it was made at
    // the window's current width (the page spans it less the 2-pixel borders).
    std::map<std::string, std::pair<int, int>> Buttons() {
        std::map<std::string, std::pair<int, int>> buttons;
        Eventually([&] {
            buttons.clear();
            const auto requests = intranet->Requests();
            for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
                if (it->rfind("/where?", 0) != 0) continue;
                static const std::regex field(R"(([a-z-]+)=(\d+)(?:,(\d+))?)");
                for (std::sregex_iterator m(it->begin(), it->end(), field), none; m != none; ++m)
                    buttons[(*m)[1]] = {std::stoi((*m)[2]),
                                        (*m)[3].matched ? std::stoi((*m)[3]) : 0};
                break;
            }
            return buttons.count("w") &&
                   buttons["w"].first == GetWindowGeometry(display, window).width - 4;
        });
        return buttons;
    }

    // A real click on the button the demo reports under `action`.
    void ClickButton(const std::string& action) {
        const auto buttons = Buttons();
        const auto button = buttons.find(action);
        ASSERT_NE(button, buttons.end()) << "no button " << action;
        // The page starts below the 1-pixel borders and the 15-pixel caption strip.
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + 2 + button->second.first, g.y + 17 + button->second.second));
    }

    bool Logged(const std::string& text) {
        return Eventually([&] {
            for (const std::string& request : intranet->Requests())
                if (request.rfind("/log?", 0) == 0 &&
                    Unescape(request).find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

    int Count(const std::string& text) {
        const std::string trace = host->Trace();
        int n = 0;
        for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
            ++n;
        return n;
    }

    bool HostReceived(const std::string& json) {
        return host->WaitForTrace("pid:" + std::to_string(host->HostPid()) + " json:" + json +
                                  "\n");
    }

    // True when the caption strip shows `image` (from the host's folder)
    // stretched over the client width, as the host paints it.
    bool StripShows(const std::string& image) {
        const int width = GetWindowGeometry(display, window).width - 4;
        GdkPixbuf* file =
            gdk_pixbuf_new_from_file((host->Folder() + "/ZURizOdo/" + image).c_str(), nullptr);
        if (file == nullptr) return false;
        GdkPixbuf* strip =
            gdk_pixbuf_scale_simple(file, width, gdk_pixbuf_get_height(file), GDK_INTERP_BILINEAR);
        g_object_unref(file);
        bool same = true;
        for (int x : {0, width / 10, width / 2, width - width / 10, width - 1}) {
            for (int y : {0, 7, 14}) {
                const guchar* p = gdk_pixbuf_get_pixels(strip) +
                                  y * gdk_pixbuf_get_rowstride(strip) +
                                  x * gdk_pixbuf_get_n_channels(strip);
                const unsigned long expected =
                    (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
                same = same && Near(Pixel(window, x + 2, y + 2), expected);
            }
        }
        g_object_unref(strip);
        return same;
    }
};

TEST_F(DemoConsoleE2eTest, EveryButtonDrivesTheHostThroughTheModule) {
    StartDemo();
    ASSERT_TRUE(Eventually([&] { return StripShows("back_login.png"); }));

    ClickButton("look-working");
    EXPECT_TRUE(HostReceived(R"({"m":1,"s":5})")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return StripShows("back_all.png"); }));
    ClickButton("look-login");
    EXPECT_TRUE(HostReceived(R"({"m":1,"s":4})")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return StripShows("back_login.png"); }));

    // The sound is played in the web process; the host window never sees it.
    const std::string sound = R"( json:{"m":10000,"s":3} len:17)";
    ClickButton("new-order-sound");
    EXPECT_TRUE(Eventually([&] { return Count(sound) == 1; })) << host->Trace();
    ClickButton("frame-new-order-sound");
    EXPECT_TRUE(Eventually([&] { return Count(sound) == 2; })) << host->Trace();
    EXPECT_TRUE(Logged(R"(playNewOrderSound() → {"m":10000,"s":3}（子框架）)"));

    ClickButton("toggle-maximize");
    ASSERT_TRUE(
        Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    ClickButton("toggle-maximize");  // where it is in the maximised layout
    ASSERT_TRUE(Eventually(
        [&] { return !HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT"); }));

    // Too long for the host: the module refuses it and b2c is never called.
    intranet->Release("oversize");
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?oversize-ready"); }));
    ClickButton("send-custom");
    EXPECT_TRUE(Logged("send(…) → RangeError: "));

    ClickButton("minimize");
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(HostReceived(R"({"m":1,"s":3})")) << host->Trace();
    EXPECT_EQ(Count("xxxxxxxx"), 0) << host->Trace();
    EXPECT_EQ(Count(" len:"), 7) << "a b2c call the test did not make\n" << host->Trace();
}

TEST_F(DemoConsoleE2eTest, TheExitButtonKillsTheHost) {
    StartDemo();
    ClickButton("exit");
    const int status = host->WaitForExit();
    ASSERT_NE(status, -1) << host->Trace();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(HostReceived(R"({"m":1,"s":1})")) << host->Trace();
}

}  // namespace
