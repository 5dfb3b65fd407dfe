#include "host/zoom/ZoomMemory.h"

#include <cstring>
#include <utility>

#include "base/DebugTrace.h"
#include "base/LibraryCompat.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/browser/WebOrigin.h"
#include "platform/RegularFile.h"
#include "protocol/BridgeOrigins.h"

namespace {

// A line per console origin; far more than two endpoints ever need.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The origin of the page `view` shows ("http://host:port"); empty for pages
// without one of their own (about:blank, files, the engine's own).
std::string OriginOf(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri != nullptr ? WebOrigin(uri).value_or(std::string()) : std::string();
}

}  // namespace

CZoomMemory::CZoomMemory(std::string file, std::vector<std::string> consoleUrls)
    : m_file(std::move(file)), m_consoleOrigins(WebOrigins(consoleUrls)) {
    const RegularFileRead read = ReadRegularFile(m_file, kMaxFileBytes);
    if (read.fault == FileReadFault::NotFound) return;
    std::string reason = FileReadFaultText(read, kMaxFileBytes);
    if (reason.empty() && std::memchr(read.contents.data(), '\0', read.contents.size()) != nullptr)
        reason = Tr("不是文本文件");
    if (!reason.empty()) {
        DebugTrace("Zoom levels %s not read: %s\n", TraceText(m_file).c_str(),
                   TraceText(reason).c_str());
        return;
    }
    // Origins kept before they had to be the console's go at the next change.
    for (const auto& [origin, level] : ParseZoomLevels(read.contents))
        if (IsConsoleOrigin(origin, m_consoleOrigins)) m_levels.emplace(origin, level);
}

void CZoomMemory::Attach(WebKitWebView* view) {
    g_signal_connect(view, "load-changed", G_CALLBACK(&CZoomMemory::OnLoadChanged), this);
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(&CZoomMemory::OnZoomChanged), this);
}

void CZoomMemory::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    // For a load the host starts, the view names the page from its start, so
    // the level is there before the page lays itself out; a page's own
    // navigation names its destination only at the commit.
    if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_COMMITTED) return;
    auto* memory = static_cast<CZoomMemory*>(self);
    const std::string origin = OriginOf(view);
    if (origin.empty()) return;
    // The view keeps its level from page to page; another origin has its own,
    // 100 % for any but the console's.
    webkit_web_view_set_zoom_level(view, ZoomLevelFor(memory->m_levels, origin));
}

void CZoomMemory::OnZoomChanged(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* memory = static_cast<CZoomMemory*>(self);
    const std::string origin = memory->ConsoleOriginOf(view);
    if (origin.empty() ||
        !RememberZoomLevel(memory->m_levels, origin, webkit_web_view_get_zoom_level(view)))
        return;
    memory->Save();
}

std::string CZoomMemory::ConsoleOriginOf(WebKitWebView* view) const {
    const std::string origin = OriginOf(view);
    return IsConsoleOrigin(origin, m_consoleOrigins) ? origin : std::string();
}

void CZoomMemory::Save() const {
    gchar* folder = g_path_get_dirname(m_file.c_str());
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    const std::string text = FormatZoomLevels(m_levels);
    GError* error = nullptr;
    // Written aside and renamed over the old file: never half a file.
    if (!g_file_set_contents(m_file.c_str(), text.c_str(), static_cast<gssize>(text.size()),
                             &error)) {
        DebugTrace("Zoom levels not kept: %s\n", TraceText(error->message).c_str());
        g_error_free(error);
    }
}

std::string ZoomLevelsFile() {
    gchar* path = g_build_filename(UserStateFolder(), "varnholt", "zoom-levels", nullptr);
    std::string file = path;
    g_free(path);
    return file;
}
