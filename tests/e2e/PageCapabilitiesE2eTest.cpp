#include "tests/e2e/E2eFixture.h"

// What a console page can do does not depend on how the host starts its web
// process or paints its pages.
namespace {

class PageCapabilitiesE2eTest : public ConsolePageE2eTest {};

TEST_F(PageCapabilitiesE2eTest, WebGlDraws) {
    StartWithPage(R"(
        var gl = document.createElement('canvas').getContext('webgl');
        var result = 'none';
        if (gl) {
          gl.clearColor(1, 0, 0, 1);
          gl.clear(gl.COLOR_BUFFER_BIT);
          var pixel = new Uint8Array(4);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          result = Array.prototype.join.call(pixel, '-');
        }
        fetch('/report?webgl=' + result);
    )");
    EXPECT_TRUE(Reported("webgl=255-0-0-255")) << testing::PrintToString(intranet->Requests());
}

TEST_F(PageCapabilitiesE2eTest, TheConsoleIsTheFirstPageOfItsHistory) {
    // The web process is started before the console is chosen; nothing of that
    // start may become a page the operator could go Back to.
    StartWithPage("fetch('/report?history=' + history.length);");
    EXPECT_TRUE(Reported("history=1")) << testing::PrintToString(intranet->Requests());
}

}  // namespace
