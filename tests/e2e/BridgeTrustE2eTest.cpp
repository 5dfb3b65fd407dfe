// Who gets b2c, tried as an attacker would: documents of another origin, and
// documents whose origin is opaque, never reach the host.
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <string>
#include <vector>

namespace {

// Shared by the page script, which probes at these delays, and by ExpectNoneBound, which waits for
// one report for each of them.
const std::vector<int> kDelaysMs = {0, 1, 2, 5, 10, 20, 40, 60};

// Page script: what `win` shows of b2c now, after trying it on the host.
// "bound" means the attack reached b2c; "none" that the window had none;
// "blocked" that the window already holds a document of another origin.
const char kLook[] =
    "function look(win) {"
    "  try {"
    "    if (typeof win.b2c !== 'function') return 'none';"
    "    win.b2c('{\"m\":1,\"s\":1}');"
    "    return 'bound';"
    "  } catch (e) { return 'blocked'; }"
    "}";

// Gives [0,1,2,5,10,20,40,60,]. JavaScript ignores the trailing comma, so the array has eight
// elements.
std::string DelaysArray() {
    std::string array = "[";
    for (const int delay : kDelaysMs) array += std::to_string(delay) + ",";
    return array + "]";
}

// A third-origin page that, for each delay, creates a frame of the console
// and reads its b2c that long after: the frame still holds its first blank
// document then, which belongs to the attacker. A click also opens a console
// pop-up and reads it the same way.
std::string AttackPage(const std::string& consoleUrl) {
    const std::string target = "'" + consoleUrl + "/target'";
    // A delay of 0 is probed in the same script turn, before the new frame can navigate;
    // setTimeout would already let other work run. The window is passed as a function, so it is
    // looked up when the probe runs. A report reads /report?frame-5-none and goes to the third
    // server, which served this page.
    return ColourPage(
        "#c02020",
        std::string(kLook) + "var delays = " + DelaysArray() +
            ";"
            "function race(tag, d, win) {"
            "  function report() { fetch('/report?' + tag + '-' + d + '-' + look(win())); }"
            "  if (d === 0) report(); else setTimeout(report, d);"
            "}"
            "delays.forEach(function (d) {"
            "  var f = document.createElement('iframe');"
            "  f.src = " +
            target +
            ";"
            "  document.body.appendChild(f);"
            "  race('frame', d, function () { return f.contentWindow; });"
            "});"
            "document.body.onclick = function () {"
            "  var w = window.open(" +
            target +
            ", '_blank', 'width=400,height=300');"
            "  delays.forEach(function (d) { race('popup', d, function () { return w; }); });"
            "};");
}

class BridgeTrustE2eTest : public ConsolePageE2eTest {
protected:
    // A server with its own port, and so another origin than the console.
    ConsoleServer third;

    // Needs StartIntranet first, because the page embeds the intranet server's address.
    void ServeTarget() {
        intranet->Serve("/target", "<!doctype html><p>console page");
        third.Serve("/attack", AttackPage(intranet->Url()));
    }
    // Waits for every probe `tag` of the attack page and expects none bound.
    void ExpectNoneBound(const std::string& tag) {
        for (const int delay : kDelaysMs) {
            // The closing dash keeps delay 1 from matching the reports of delay 10:
            // "/report?frame-1-" is no prefix of "/report?frame-10-none".
            const std::string prefix = "/report?" + tag + "-" + std::to_string(delay) + "-";
            std::string outcome;
            // A probe that got through would send the exit message and could end the host before
            // its report leaves. The wait therefore also stops when the host is gone, and
            // ExpectHostUntouched must follow to tell that case from a harmless result.
            EXPECT_TRUE(Eventually([&] {
                for (const std::string& request : third.Requests())
                    if (request.rfind(prefix, 0) == 0) outcome = request.substr(prefix.size());
                return !outcome.empty() || !host->Running();
            })) << prefix;
            EXPECT_NE(outcome, "bound") << prefix;
        }
    }
    // The probes send {"m":1,"s":1}, so neither a dead host nor that text in the trace may be
    // found.
    void ExpectHostUntouched() {
        EXPECT_TRUE(host->Running()) << host->Trace();
        EXPECT_EQ(host->Trace().find(R"(json:{"m":1,"s":1})"), std::string::npos) << host->Trace();
    }
};

// The console stays the top page and embeds the third-origin page, which in turn creates console
// frames.
TEST_F(BridgeTrustE2eTest, AThirdOriginFrameCannotReachB2cThroughAConsoleFrameItCreates) {
    StartIntranet();
    ServeTarget();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "var f = document.createElement('iframe');"
                                    "f.src = '" +
                                        third.Url() +
                                        "/attack'; f.width = 600; f.height = 400;"
                                        "document.body.append(f);"
                                        "fetch('/report?top=' + typeof b2c);"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // Shows that the bridge is present in this host; without it the probes would find nothing for
    // the wrong reason.
    EXPECT_TRUE(Reported("top=function"));
    ExpectNoneBound("frame");
    ExpectHostUntouched();
}

// Here the console navigates the whole window to the third origin, so console documents appear
// only as frames and pop-ups of that page.
TEST_F(BridgeTrustE2eTest, AThirdOriginTopPageCannotReachB2cThroughConsoleFramesOrPopUps) {
    StartIntranet();
    ServeTarget();
    intranet->Serve("/", ColourPage("#2060c0", "location.href = '" + third.Url() + "/attack';"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ExpectNoneBound("frame");
    // This red is the background of the third-origin page; the console's is blue. The click must
    // not come before the page has changed, since it is this page's handler that opens the pop-up.
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == 0xc02020; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 900, g.y + 600));
    ExpectNoneBound("popup");
    ExpectHostUntouched();
}

// Covers three ways to an opaque origin: a sandboxed iframe without allow-same-origin, a sandbox
// set by a response header, and a data: address.
TEST_F(BridgeTrustE2eTest, OpaqueOriginDocumentsOfTheConsoleGetNoB2c) {
    StartIntranet();
    // The frame's query names its report: /probe?sandboxed gives /report?sandboxed=undefined. If
    // b2c were there, the probe would also send the exit message, which the check that the host
    // still runs would notice.
    const std::string probe = "<script>fetch('" + intranet->Url() +
                              "/report?' + location.search.slice(1) + '=' + typeof b2c);"
                              "if (typeof b2c === 'function') b2c('{\"m\":1,\"s\":1}');</script>";
    intranet->Serve("/probe", probe);
    intranet->Serve("/csp-probe", probe, "Content-Security-Policy: sandbox allow-scripts");
    // This text ends up in a single-quoted string of the outer page's script, hence its double
    // quotes. The escaped slash keeps the HTML parser from ending that outer script at the inner
    // closing tag.
    const std::string dataProbe =
        "<script>fetch(\"" + intranet->Url() + "/report?data=\" + typeof b2c)<\\/script>";
    intranet->Serve("/", ColourPage("#2060c0",
                                    "document.body.insertAdjacentHTML('beforeend',"
                                    "  '<iframe sandbox=\"allow-scripts\" src=\"/probe?sandboxed\">"
                                    "</iframe><iframe src=\"/csp-probe?csp\"></iframe>');"
                                    "var d = document.createElement('iframe');"
                                    "d.src = 'data:text/html,' + encodeURIComponent('" +
                                        dataProbe + "'); document.body.append(d);"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(Reported("sandboxed=undefined")) << host->Trace();
    EXPECT_TRUE(Reported("csp=undefined"));
    EXPECT_TRUE(Reported("data=undefined"));
    EXPECT_TRUE(host->Running());
}

// The counterpart to the refusals: about:blank, srcdoc and blob: documents have no server address
// of their own but take the console's origin, so they must keep the bridge.
TEST_F(BridgeTrustE2eTest, DocumentsOfTheConsolesOwnOriginKeepB2c) {
    StartIntranet();
    // Left open inside the quoted address; each use completes it, as in top=' + typeof b2c);
    const std::string report = "fetch('" + intranet->Url() + "/report?";
    intranet->Serve("/frame", "<script>" + report + "frame=' + typeof b2c)</script>");
    intranet->Serve("/popup", "<script>" + report + "popup=' + typeof b2c)</script>");
    // The blank frame is read right after it is appended, while it holds its initial document. The
    // blob page uses a full address because a relative one cannot be resolved against a blob:
    // address.
    intranet->Serve(
        "/", ColourPage("#2060c0",
                        report +
                            "top=' + typeof b2c);"
                            "var plain = document.createElement('iframe');"
                            "plain.src = '/frame';"
                            "var blank = document.createElement('iframe');"
                            "document.body.append(plain, blank);" +
                            report +
                            "blank=' + typeof blank.contentWindow.b2c);"
                            "var srcdoc = document.createElement('iframe');"
                            "srcdoc.srcdoc = '<script>" +
                            "fetch(\"/report?srcdoc=\" + typeof b2c)<\\/script>';"
                            "var blob = document.createElement('iframe');"
                            "blob.src = URL.createObjectURL(new Blob(['<script>fetch(\"" +
                            intranet->Url() +
                            "/report?blob=\" + typeof b2c)<\\/script>'], {type: 'text/html'}));"
                            "document.body.append(srcdoc, blob);"
                            "document.body.onclick = function () { window.open('/popup'); };"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 600) == 0x2060c0; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    // The pop-up opens from this click, since window.open needs a user action, so its report can
    // arrive only afterwards.
    ASSERT_TRUE(Click(g.x + 500, g.y + 600));
    for (const char* kind : {"top", "frame", "blank", "srcdoc", "blob", "popup"})
        EXPECT_TRUE(Reported(std::string(kind) + "=function")) << kind << "\n" << host->Trace();
}

}  // namespace
