#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the operator is told about a download.
struct DownloadEvent {
    // Refused: a page started it without the operator's gesture so soon
    // after another one (DownloadGate).
    enum class Kind { Progress, Finished, Failed, Cancelled, Refused };
    Kind kind = Kind::Progress;
    unsigned id = 0;     // the download's, for CDownloads::Cancel
    std::string name;    // the file's name as the operator will find it
    std::string folder;  // where it is (Finished)
    // Finished, but the server announced no length, so a connection that
    // ended early cannot be told from the end of the file.
    bool unverified = false;
    double fraction = -1;  // Progress: 0 to 1, negative while the size is unknown
    guint64 bytes = 0;     // Progress: received so far
    // Failed: why. The engine's errors keep their domain (as GLib names the
    // quark) and code, so the bar can put them in the operator's words; the
    // host's own reasons come in those words already, with no domain.
    std::string error;
    std::string errorDomain;
    int errorCode = 0;
};

// Every download of a web context: its bytes arrive under a temporary name in
// the Downloads folder and take their own free name there once complete
// ("orders.csv", then "orders (1).csv", ...); nothing existing is replaced or
// removed, and a download that fails or is cancelled leaves no file behind.
// A view's page gets the downloads its DownloadGate lets through; the others
// are refused before anything is written.
class CDownloads {
public:
    CDownloads(WebKitWebContext* context, std::function<void(const DownloadEvent&)> listener);
    // Cancels the downloads under way and removes their partial files.
    ~CDownloads();
    CDownloads(const CDownloads&) = delete;
    CDownloads& operator=(const CDownloads&) = delete;

    // Stops download `id` for the operator: what arrived is removed, and a
    // Cancelled event follows.
    void Cancel(unsigned id);

    // Watches the operator's clicks and keys on `view`, which open its gate
    // for a download. A download of a view never attached is not limited.
    static void Attach(WebKitWebView* view);

private:
    struct Job;

    static gboolean OnGesture(GtkWidget*, GdkEvent*, gpointer gate);
    static void OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer job);
    static void OnReceivedData(WebKitDownload* download, guint64 length, gpointer job);
    static void OnFailed(WebKitDownload*, GError* error, gpointer job);
    static void OnFinished(WebKitDownload*, gpointer job);

    void Report(const Job& job, DownloadEvent event) const;
    void End(Job* job);

    WebKitWebContext* m_context;
    std::function<void(const DownloadEvent&)> m_listener;
    std::vector<std::unique_ptr<Job>> m_jobs;
    unsigned m_lastId = 0;
};
