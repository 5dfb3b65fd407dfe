#include "tests/sound/PrivatePulseServer.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// Runs `command` through the shell; its standard output goes to `output`.
bool RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    output->clear();
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
    // The shell's exit status decides: a command that fails or is not found (status 127) gives
    // false, even if it wrote some output.
    return pclose(pipe) == 0;
}

std::string Quoted(const std::string& text) {
    gchar* quoted = g_shell_quote(text.c_str());
    std::string result = quoted;
    g_free(quoted);
    return result;
}

}  // namespace

bool PrivatePulseServer::Installed() {
    gchar* path = g_find_program_in_path("pulseaudio");
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

PrivatePulseServer::PrivatePulseServer(const std::string& socketPath) {
    const std::string socket = socketPath.empty() ? m_dir / "native" : socketPath;
    m_address = "unix:" + socket;
    mkdir((m_dir / "home").c_str(), 0700);
    mkdir((m_dir / "runtime").c_str(), 0700);
    WriteFile(m_dir / "server.pa",
              "load-module module-null-sink sink_name=vhtest\n"
              "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                  socket +
                  "\n"
                  "load-module module-suspend-on-idle timeout=1\n"
                  "set-default-sink vhtest\n");
    Start();
}

// Call this only when no earlier server is left, since m_pid is overwritten and the previous
// process could no longer be stopped or reaped.
bool PrivatePulseServer::Start() {
    m_answers = false;
    // Started with a made-up environment: nothing of the user's own server,
    // its cookie or D-Bus session reaches it.
    std::vector<std::string> environment = {
        "HOME=" + m_dir / "home",
        "XDG_RUNTIME_DIR=" + m_dir / "runtime",
        "XDG_CONFIG_HOME=" + m_dir / "home/.config",
        "PATH=" + std::string(g_getenv("PATH") != nullptr ? g_getenv("PATH") : "/usr/bin"),
    };
    std::vector<char*> envp;
    // envp points into the strings of `environment`, which must stay unchanged until the spawn
    // below.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // No --system: this is a per-user server even when the test runs as root,
    // which pulseaudio allows with a warning.
    const std::string script = m_dir / "server.pa";
    // Staying in the foreground makes m_pid the server itself rather than a parent that exits, and
    // the idle time of -1 keeps it running without clients. With -n the default script is skipped,
    // so only server.pa is loaded.
    const char* argv[] = {"pulseaudio",
                          "-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "--disable-shm=yes",
                          "--use-pid-file=no",
                          "--system=no",
                          "--log-target=stderr",
                          "-F",
                          script.c_str(),
                          nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string log = m_dir / "server.log";
    // Appending keeps the log of a killed server when Start runs again. Standard error is
    // duplicated from this descriptor, so the file has to be opened first.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawnp(&m_pid, "pulseaudio", &actions, nullptr,
                                     const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        return false;
    }

    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    std::string ignored;
    while (!(m_answers = Pactl("info", &ignored))) {
        // A server that exited early is reaped here and its pid forgotten, so that the destructor
        // does not signal a number the system may have given to another process.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        // On a timeout m_pid is kept, so the destructor still ends the silent server.
        if (g_get_monotonic_time() >= deadline) return false;
        g_usleep(50 * 1000);
    }
    return true;
}

PrivatePulseServer::~PrivatePulseServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // Waiting in the body means the server is gone before m_dir is destroyed.
    waitpid(m_pid, nullptr, 0);
}

void PrivatePulseServer::Kill() {
    if (m_pid <= 0) return;
    // SIGKILL cannot be caught, so the server has no chance to remove its socket. Reaping it and
    // clearing m_pid leaves the destructor nothing to do.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_answers = false;
}

std::string PrivatePulseServer::Log() const {
    return ReadFile(m_dir / "server.log");
}

bool PrivatePulseServer::Pactl(const std::string& arguments, std::string* output) const {
    // The address is quoted but the arguments are not, so "list short sinks" reaches pactl as
    // three words.
    return RunCommand("pactl --server=" + Quoted(m_address) + " " + arguments + " 2>/dev/null",
                      output);
}

std::string PrivatePulseServer::SinkInputs() const {
    std::string inputs;
    return Pactl("list short sink-inputs", &inputs) ? inputs : "(pactl failed)";
}

std::string PrivatePulseServer::SinkState(const std::string& sink) const {
    std::string sinks;
    if (!Pactl("list short sinks", &sinks)) return "";
    // index, name, driver, sample format, state; tab separated.
    std::istringstream lines(sinks);
    for (std::string line; std::getline(lines, line);) {
        gchar** fields = g_strsplit(line.c_str(), "\t", -1);
        const guint count = g_strv_length(fields);
        // For "0, vhtest, module-null-sink.c, s16le 2ch 44100Hz, IDLE" there are five fields, the
        // second matches "vhtest" and the last, IDLE, is the result. It is copied into a string
        // before the fields are freed.
        const std::string state = count >= 5 && sink == fields[1] ? fields[count - 1] : "";
        g_strfreev(fields);
        if (!state.empty()) return state;
    }
    return "";
}
