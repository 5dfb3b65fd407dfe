/*
 * Carries each download of a web context from the engine's signals to a file in the download
 * folder, telling one listener about it on the way. OnStarted makes a Job, which the other
 * download handlers get as their user data: the destination is decided, progress reported, and the
 * finished file moved to its visible name. A refusal, cancellation or failure passes through
 * OnFailed first, which marks the job so that OnFinished only ends it. Jobs stay in m_jobs until
 * End removes them or the destructor stops what is still running.
 */
#include "host/downloads/Downloads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/downloads/DownloadFiles.h"
#include "host/downloads/DownloadGate.h"
#include "host/downloads/FileNames.h"

namespace {

// The engine's partial file may carry this after the temporary path, so both keeping and removing
// look under the two names.
constexpr const char* kEnginePartSuffix = ".wkdownload";
// Attach stores a view's gate under this key and OnDecideDestination looks it up there.
constexpr const char* kGateKey = "varnholt-download-gate";

void DeleteGate(gpointer gate) {
    delete static_cast<DownloadGate*>(gate);
}

// The name of what a download stopped by closing the window leaves.
std::string UnfinishedName(const std::string& name) {
    return IncompleteFileName(name, Tr("（未完成）"));
}

std::string RequestUri(WebKitDownload* download) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    return uri != nullptr ? uri : "";
}

// Counts in bytes; received is below announced whenever CutShort returns one.
struct Shortfall {
    guint64 received = 0;
    guint64 announced = 0;
};

// The engine reports a download whose connection ended early as finished.
// Fewer bytes than the server announced (for a body sent as it is, not
// compressed on the way) mean it did: how many then, or nothing.
std::optional<Shortfall> CutShort(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (response == nullptr) return std::nullopt;
    const guint64 announced = webkit_uri_response_get_content_length(response);
    const guint64 received = webkit_download_get_received_data_length(download);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding =
        headers != nullptr ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    // The announced length can be held against the received bytes only when the body was not
    // encoded; no header and "identity" both mean that.
    const bool asSent = encoding == nullptr || g_ascii_strcasecmp(encoding, "identity") == 0;
    // An announced 0 means no usable length, so nothing can be concluded. Of 1000 announced, 400
    // received give {400, 1000}; 1000 or more give nothing.
    if (!asSent || announced == 0 || received >= announced) return std::nullopt;
    return Shortfall{received, announced};
}

}  // namespace

// The state of one download. m_jobs owns it while the signal handlers hold its bare address, so
// they must be disconnected before it is deleted. It also holds its own reference on the
// WebKitDownload, dropped by End or by the destructor.
struct CDownloads::Job {
    CDownloads* owner = nullptr;
    WebKitDownload* download = nullptr;
    std::string uri;
    // Empty until the destination is asked for, so a download that fails earlier has none.
    std::string name;
    std::string folder;
    std::string temporary;  // empty until the destination is decided
    unsigned id = 0;
    // Starts at -1 so that the first chunk is reported even at 0 percent; while the size is
    // unknown it holds a count of 64 KiB steps instead.
    int percent = -1;  // last reported
    // Set by OnFailed: it keeps OnFinished from reporting a second outcome and Cancel from
    // stopping the job again.
    bool failed = false;
    bool cancelled = false;  // by the operator
    bool refused = false;    // by the view's gate

    // A hidden hard link to the bytes received so far, which outlives the
    // engine's own file; empty when nothing has arrived.
    std::string KeepReceived() const {
        if (temporary.empty()) return {};
        const std::string kept = TemporaryDownloadPath(folder, UnfinishedName(name));
        // The engine's part file is tried first, then the plain temporary name; one that is
        // missing, empty or cannot be linked is passed over. The link shares the file's data, so
        // nothing is copied.
        for (const std::string& partial : {temporary + kEnginePartSuffix, temporary}) {
            struct stat info {};
            if (stat(partial.c_str(), &info) == 0 && info.st_size > 0 &&
                link(partial.c_str(), kept.c_str()) == 0)
                return kept;
        }
        return {};
    }

    // The engine removes its own files when a download fails; these are ours
    // by name, so nothing is left should it not.
    void RemovePartialFiles() const {
        // With no destination there is nothing to remove, and the bare suffix would name a file in
        // the working directory.
        if (temporary.empty()) return;
        unlink(temporary.c_str());
        unlink((temporary + kEnginePartSuffix).c_str());
    }
};

CDownloads::CDownloads(WebKitWebContext* context,
                       std::function<void(const DownloadEvent&)> listener)
    : m_context(WEBKIT_WEB_CONTEXT(g_object_ref(context))), m_listener(std::move(listener)) {
    g_signal_connect(m_context, "download-started", G_CALLBACK(&CDownloads::OnStarted), this);
}

// Stops what is still running without telling the listener. Bytes that already arrived are kept
// under the unfinished name when they can be linked and moved there.
CDownloads::~CDownloads() {
    g_signal_handlers_disconnect_by_data(m_context, this);
    for (const std::unique_ptr<Job>& job : m_jobs) {
        // Disconnected before the cancel, so the engine's failed and finished signals cannot reach
        // a job being destroyed. End therefore never runs for these jobs, and the steps below do
        // its work.
        g_signal_handlers_disconnect_by_data(job->download, job.get());
        // A second name for the bytes so far: cancelling removes the engine's.
        const std::string kept = job->KeepReceived();
        webkit_download_cancel(job->download);
        job->RemovePartialFiles();
        if (!kept.empty()) {
            std::string error;
            const std::string path =
                MoveIntoPlace(kept, job->folder, UnfinishedName(job->name), &error);
            // The kept link still has its temporary name; if it cannot get the visible one, it
            // goes too, rather than staying behind unseen.
            if (path.empty()) unlink(kept.c_str());
            DebugTrace("Download stopped by closing: %s: %s\n", TraceText(job->uri).c_str(),
                       path.empty() ? TraceText(error).c_str()
                                    : ("kept what arrived as " + TraceText(path)).c_str());
        }
        g_object_unref(job->download);
    }
    g_object_unref(m_context);
}

void CDownloads::Attach(WebKitWebView* view) {
    auto* gate = new DownloadGate;
    // From here the view owns the gate and frees it through DeleteGate, so the handlers below can
    // use the bare pointer while the view lives.
    g_object_set_data_full(G_OBJECT(view), kGateKey, gate, DeleteGate);
    // Before the engine's own handlers: the page cannot see or stop these.
    g_signal_connect(view, "button-press-event", G_CALLBACK(&CDownloads::OnGesture), gate);
    g_signal_connect(view, "key-press-event", G_CALLBACK(&CDownloads::OnGesture), gate);
}

gboolean CDownloads::OnGesture(GtkWidget*, GdkEvent*, gpointer gate) {
    NoteGesture(*static_cast<DownloadGate*>(gate));
    // FALSE lets the event go on to the page.
    return FALSE;
}

void CDownloads::OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* downloads = static_cast<CDownloads*>(self);
    auto job = std::make_unique<Job>();
    job->owner = downloads;
    // This reference keeps the download valid for the handlers and for Cancel until End drops it.
    job->download = WEBKIT_DOWNLOAD(g_object_ref(download));
    job->uri = RequestUri(download);
    job->id = ++downloads->m_lastId;
    // The engine would remove a destination that exists when it fails to
    // create it; the destination is always a fresh temporary name instead.
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(&CDownloads::OnDecideDestination),
                     job.get());
    g_signal_connect(download, "received-data", G_CALLBACK(&CDownloads::OnReceivedData), job.get());
    g_signal_connect(download, "failed", G_CALLBACK(&CDownloads::OnFailed), job.get());
    g_signal_connect(download, "finished", G_CALLBACK(&CDownloads::OnFinished), job.get());
    DebugTrace("Download started: %s\n", TraceText(job->uri).c_str());
    // The handlers' pointer stays good after the move and when the vector grows: only the
    // unique_ptr changes place, not the Job.
    downloads->m_jobs.push_back(std::move(job));
}

// Returns TRUE on each path, since the destination is either set here or the download cancelled,
// and no other handler should choose one.
gboolean CDownloads::OnDecideDestination(WebKitDownload* download, gchar* suggested,
                                         gpointer data) {
    auto* job = static_cast<Job*>(data);
    job->name = SafeFileName(suggested != nullptr ? suggested : "", "download");
    WebKitWebView* view = webkit_download_get_web_view(download);
    auto* gate = view != nullptr
                     ? static_cast<DownloadGate*>(g_object_get_data(G_OBJECT(view), kGateKey))
                     : nullptr;
    // The monotonic clock counts microseconds and the gate milliseconds. A download with no view,
    // or from a view without a gate, skips the question.
    if (gate != nullptr &&
        DecideDownload(*gate, g_get_monotonic_time() / 1000) == DownloadVerdict::Refused) {
        DebugTrace("Download refused: %s: the page started another without the operator\n",
                   TraceText(job->uri).c_str());
        // Set before the cancel, because OnFailed reads it to report Refused instead of Failed and
        // may run during that call.
        job->refused = true;
        // Before anything is written; reported as failed, then finished.
        webkit_download_cancel(download);
        return TRUE;
    }
    job->folder = DownloadFolder();
    job->temporary = TemporaryDownloadPath(job->folder, job->name);
    gchar* uri = g_filename_to_uri(job->temporary.c_str(), nullptr, nullptr);
    if (uri == nullptr) {
        // Cleared so that the later cleanup sees no destination and leaves the path alone.
        job->temporary.clear();
        webkit_download_cancel(download);
        return TRUE;
    }
    webkit_download_set_destination(download, uri);
    g_free(uri);
    // A Progress event with no bytes and an unknown fraction announces the download before its
    // first data.
    DownloadEvent event;
    event.name = job->name;
    job->owner->Report(*job, event);
    return TRUE;
}

void CDownloads::OnReceivedData(WebKitDownload* download, guint64, gpointer data) {
    auto* job = static_cast<Job*>(data);
    DownloadEvent event;
    event.name = job->name;
    event.bytes = webkit_download_get_received_data_length(download);
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (response != nullptr && webkit_uri_response_get_content_length(response) > 0)
        event.fraction = webkit_download_get_estimated_progress(download);
    // One report per percent at most: chunks arrive far more often.
    const int percent = event.fraction >= 0 ? static_cast<int>(event.fraction * 100)
                                            : static_cast<int>(event.bytes >> 16);
    if (percent == job->percent) return;
    job->percent = percent;
    job->owner->Report(*job, event);
}

void CDownloads::OnFailed(WebKitDownload*, GError* error, gpointer data) {
    auto* job = static_cast<Job*>(data);
    job->failed = true;
    job->RemovePartialFiles();
    DownloadEvent event;
    // The engine reports refusals and cancellations as errors too; only the job's flags tell them
    // from real failures.
    if (job->refused) {
        event.kind = DownloadEvent::Kind::Refused;
    } else if (job->cancelled) {
        DebugTrace("Download cancelled: %s\n", TraceText(job->uri).c_str());
        event.kind = DownloadEvent::Kind::Cancelled;
    } else {
        DebugTrace("Download failed: %s: %s\n", TraceText(job->uri).c_str(),
                   TraceText(error->message).c_str());
        event.kind = DownloadEvent::Kind::Failed;
    }
    // Without a decided name, what follows the last slash of the address serves:
    // "/files/orders.csv" gives "orders.csv". With no slash, npos + 1 wraps to 0 and the whole
    // address is used.
    event.name = job->name.empty()
                     ? SafeFileName(job->uri.substr(job->uri.rfind('/') + 1), "download")
                     : job->name;
    event.error = error->message;
    event.errorDomain = g_quark_to_string(error->domain);
    event.errorCode = error->code;
    job->owner->Report(*job, event);
}

void CDownloads::OnFinished(WebKitDownload* download, gpointer data) {
    auto* job = static_cast<Job*>(data);
    CDownloads* owner = job->owner;
    // A failed job was reported by OnFailed and only needs ending.
    if (!job->failed) {
        const std::optional<Shortfall> shortfall = CutShort(download);
        // An empty path marks failure for both causes below, a short body or a move that did not
        // work. `error` is worded for the trace, `shown` for the operator; the latter is used only
        // on failure.
        std::string error, shown;
        std::string path;
        if (shortfall) {
            const std::string received = std::to_string(shortfall->received),
                              announced = std::to_string(shortfall->announced);
            error = "the connection ended after " + received + " of " + announced + " bytes";
            shown = FillText(Tr("连接在收到 {1} 字节（共 {2} 字节）后中断"), {received, announced});
        } else {
            path = MoveIntoPlace(job->temporary, job->folder, job->name, &error);
            shown = FillText(Tr("无法存入下载文件夹：{1}"), {error});
        }
        DownloadEvent event;
        if (path.empty()) {
            job->RemovePartialFiles();
            DebugTrace("Download failed: %s: %s\n", TraceText(job->uri).c_str(),
                       TraceText(error).c_str());
            event.kind = DownloadEvent::Kind::Failed;
            event.name = job->name;
            event.error = shown;
        } else {
            WebKitURIResponse* response = webkit_download_get_response(download);
            event.unverified =
                response == nullptr || webkit_uri_response_get_content_length(response) == 0;
            DebugTrace("Download finished: %s%s\n", TraceText(path).c_str(),
                       event.unverified ? " (no length announced: completeness unverified)" : "");
            event.kind = DownloadEvent::Kind::Finished;
            // Taken from the final path, since the move may have given the file another name than
            // the one asked for.
            event.name = path.substr(path.rfind('/') + 1);
            event.folder = job->folder;
        }
        owner->Report(*job, event);
    }
    // Deletes the job, so nothing may use it afterwards.
    owner->End(job);
}

void CDownloads::Cancel(unsigned id) {
    for (const std::unique_ptr<Job>& job : m_jobs) {
        // A failed job is only waiting for its finished signal. An id that matches no job does
        // nothing.
        if (job->id != id || job->failed) continue;
        // Must come before the cancel, as OnFailed chooses the event's kind by it.
        job->cancelled = true;
        // The engine reports it as failed, then finished: both end the job.
        webkit_download_cancel(job->download);
        // Leaves the loop at once: the cancel may already have ended the job and changed m_jobs.
        return;
    }
}

void CDownloads::Report(const Job& job, DownloadEvent event) const {
    event.id = job.id;
    if (m_listener) m_listener(event);
}

// `job` must still be in m_jobs. The handlers go first because erasing the entry deletes the Job
// they point to.
void CDownloads::End(Job* job) {
    g_signal_handlers_disconnect_by_data(job->download, job);
    g_object_unref(job->download);
    m_jobs.erase(std::find_if(m_jobs.begin(), m_jobs.end(),
                              [job](const std::unique_ptr<Job>& j) { return j.get() == job; }));
}
