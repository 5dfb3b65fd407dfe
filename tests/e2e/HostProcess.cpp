/*
 * Runs a private copy of the product as a child process and gives tests ways to see what it did.
 * The constructor lays out the folder, Start forks and execs the copy with standard error going to
 * a trace file, and the trace queries read that file afresh on each call. Exit is noticed in Ended
 * alone, which reaps the child and keeps its status for Running, WaitForExit and the destructor.
 * The free functions hold no state: they poll the X server for windows, pixels and properties, and
 * /proc for the processes around the host.
 */
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/HostMark.h"
#include "platform/ProcessInfo.h"
#include "platform/TopLevelWindows.h"
#include "platform/XErrorTrap.h"
#include "protocol/HostWindowTitle.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/TestDisplay.h"

namespace fs = std::filesystem;

namespace {

// Every running process's id.
std::vector<uint32_t> AllProcesses() {
    std::vector<uint32_t> all;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Process directories have all-digit names, which leaves out entries such as "self" and
        // "meminfo". The list is a snapshot, so a process in it may be gone when the caller looks
        // at it.
        if (name.find_first_not_of("0123456789") == std::string::npos)
            all.push_back(static_cast<uint32_t>(std::stoul(name)));
    }
    return all;
}

}  // namespace

// m_exe is built from m_folder and that from m_dir, so the class has to declare them in that
// order. The copies throw on failure, which ends the construction.
HostProcess::HostProcess(const std::string& exe, const std::string& subfolder)
    : m_folder(subfolder.empty() ? m_dir.path() : m_dir / subfolder),
      m_exe(m_folder + "/varnholt") {
    fs::create_directories(m_folder);
    fs::copy_file(exe, m_exe);
    fs::copy(fs::path(exe).parent_path() / "web-extension", m_folder + "/web-extension",
             fs::copy_options::recursive);
    // The message catalogues, as a portable copy has them beside itself.
    fs::copy(VARNHOLT_BUILD_LOCALE, m_folder + "/locale", fs::copy_options::recursive);
}

HostProcess::~HostProcess() {
    // Running reaps a child that has already exited, so the signal goes only to a pid that is
    // still ours.
    if (m_pid > 0 && Running()) {
        kill(m_pid, SIGKILL);
        WaitForExit();
    }
}

pid_t HostProcess::Start(const std::vector<std::string>& environment, bool closeStandardError) {
    const std::string trace = m_dir / "trace.txt";
    // A profile of its own (the engine's cache and site data), as a fresh user
    // has: hosts of other tests, or of a suite on another display, share nothing.
    const std::string profile = Profile();
    // Chinese, the texts as written, unless the test asks for another language.
    std::vector<std::string> own = {"XDG_CACHE_HOME=" + profile + "/cache",
                                    "XDG_DATA_HOME=" + profile + "/data",
                                    "XDG_CONFIG_HOME=" + profile + "/config",
                                    "XDG_STATE_HOME=" + profile + "/state", "LANGUAGE=zh_CN"};
    // The test's entries come last because a later putenv of the same name replaces the earlier
    // one: "LANGUAGE=en" here wins over zh_CN.
    own.insert(own.end(), environment.begin(), environment.end());
    // -1 stands for "not reaped yet"; without the reset a second Start would report the exit of
    // the first run.
    m_status = -1;
    m_pid = fork();
    if (m_pid == 0) {
        // O_TRUNC drops the trace of an earlier Start, and O_APPEND puts each write at the file's
        // current end.
        const int fd = open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        dup2(fd, STDERR_FILENO);
        close(fd);
        // As some launchers start a program: "varnholt 2>&-".
        if (closeStandardError) close(STDERR_FILENO);
        // putenv keeps the pointer instead of copying the text, so the strings in `own` must live
        // until execl.
        for (const std::string& entry : own) putenv(const_cast<char*>(entry.c_str()));
        // Started from the test, as from a shell: the parent is not the host.
        execl(m_exe.c_str(), m_exe.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output that
        // the fork copied from the test process.
        _exit(127);
    }
    return m_pid;
}

std::string HostProcess::Trace() const {
    return ReadFile(m_dir / "trace.txt");
}

int HostProcess::TraceCount(const std::string& text) const {
    const std::string trace = Trace();
    int count = 0;
    // Stepping by one character also counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
        ++count;
    return count;
}

bool HostProcess::WaitForTrace(const std::string& text, int timeoutMs) const {
    return WaitUntil([&] { return Trace().find(text) != std::string::npos; }, timeoutMs);
}

// A child can be reaped only once, so the status is stored and later calls answer from it. WNOHANG
// makes waitpid return 0 while the child still runs.
bool HostProcess::Ended() {
    if (m_status != -1) return true;
    int status = 0;
    if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_status = status;
    return true;
}

// Gives the raw wait status, not the exit code: an exit with 127 comes back as 32512 (127 * 256).
// A time-out gives -1.
int HostProcess::WaitForExit(int timeoutMs) {
    return WaitUntil([&] { return Ended(); }, timeoutMs) ? m_status : -1;
}

bool HostProcess::Running() {
    return m_pid > 0 && !Ended();
}

Window WaitForHostWindow(Display* display, int timeoutMs) {
    Window found = None;
    WaitUntil(
        [&] {
            // The main window: the one that carries a host mark.
            for (const Window window : FindTopLevelWindows(display, kHostWindowTitle)) {
                // The title alone is not enough, since a page's pop-up can carry the same one.
                if (ReadHostMark(display, window) && IsTopLevelWindowVisible(display, window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::set<Window> MappedPopups(Display* display) {
    std::set<Window> popups;
    // A pop-up may go away between the listing and the question.
    XErrorTrap trap(display);
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return popups;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Override-redirect windows, such as menus, bypass the window manager and so stay direct
        // children of the root.
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable)
            popups.insert(children[i]);
    }
    if (children != nullptr) XFree(children);
    return popups;
}

WindowGeometry GetWindowGeometry(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    WindowGeometry geometry;
    Window child = None;
    // The attributes' x and y are relative to the parent, which may be a window manager's frame.
    // Translating the window's origin gives screen coordinates: at (2, 2) in a frame at (100, 50)
    // it is (102, 52).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x,
                          &geometry.y, &child);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return geometry;
}

unsigned long ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    // No masked pixel exceeds 0xFFFFFF, so this value cannot be mistaken for a colour.
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool HasNetWmState(Display* display, Window window, const char* state) {
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom wanted = XInternAtom(display, state, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool has = false;
    // Reads at most 64 atoms. A window without the property still gives Success, with a count of
    // 0, and so false.
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands out 32-bit property items as an array of longs, the size of Atom, even where
        // a long has 64 bits.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) has = has || atoms[i] == wanted;
        XFree(data);
    }
    return has;
}

pid_t HostProcess::HostPid() const {
    // The host is looked for as a child of the started process that runs the same executable. Once
    // no such child is found, the last pid seen is returned.
    for (const uint32_t process : AllProcesses()) {
        if (GetParentProcessId(process) != static_cast<uint32_t>(m_pid)) continue;
        std::string exe;
        GetProcessExePath(process, exe);
        if (exe == m_exe) return m_hostPid = static_cast<pid_t>(process);
    }
    return m_hostPid;
}

std::vector<pid_t> DescendantsOf(pid_t pid) {
    std::map<uint32_t, std::vector<uint32_t>> children;
    for (const uint32_t process : AllProcesses())
        children[GetParentProcessId(process)].push_back(process);
    std::vector<pid_t> found;
    std::vector<uint32_t> pending = {static_cast<uint32_t>(pid)};
    // Walks down from `pid`, which is itself left out: with 10 the parent of 11 and 11 of 12,
    // asking for 10 gives 11 and 12.
    while (!pending.empty()) {
        const uint32_t parent = pending.back();
        pending.pop_back();
        for (const uint32_t child : children[parent]) {
            pending.push_back(child);
            found.push_back(static_cast<pid_t>(child));
        }
    }
    return found;
}

std::vector<pid_t> HostProcess::ProcessesOfItsEnvironment() const {
    // Children inherit this variable from Start, and its value is particular to this profile, so
    // it also finds processes whose parent has gone and which DescendantsOf would miss.
    const std::string own = "XDG_CACHE_HOME=" + Profile() + "/cache";
    std::vector<pid_t> found;
    for (const uint32_t process : AllProcesses()) {
        std::ifstream file("/proc/" + std::to_string(process) + "/environ");
        for (std::string entry; std::getline(file, entry, '\0');) {
            if (entry == own) {
                if (ProcessAlive(static_cast<pid_t>(process)))
                    found.push_back(static_cast<pid_t>(process));
                break;
            }
        }
    }
    return found;
}

std::vector<pid_t> WebProcessesOf(pid_t pid) {
    // Descendants at any depth: a sandbox launcher may stand between the host
    // and its web processes.
    std::vector<pid_t> found;
    for (const pid_t process : DescendantsOf(pid)) {
        std::string exe;
        GetProcessExePath(static_cast<uint32_t>(process), exe);
        if (exe.find("WebKitWebProcess") != std::string::npos) found.push_back(process);
    }
    return found;
}

bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The name in parentheses may itself hold spaces or ")", so the last ")" is the one that ends
    // it. The state letter stands two characters on; Z is a zombie, which counts as ended.
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

bool HoldsFileOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    // Each entry is a link to what the descriptor has open, so `path` must be absolute and free of
    // symlinks to match. If the folder cannot be opened, the loop is empty and the answer is
    // false.
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (fs::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
}
