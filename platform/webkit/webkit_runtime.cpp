#include "platform/webkit/webkit_runtime.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/webkit/loopback_proxy.h"

// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>

namespace platform::webkit::runtime {
namespace {

// GLib's default main context, driven by the main run loop.
class GLibEventLoop : public ExternalEventLoop {
public:
    void dispatchReady() override {
        // Bounded, so a busy source cannot starve the run loop's own tasks.
        for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }
    void wait(std::chrono::nanoseconds limit) override {
        auto ms = static_cast<guint>(std::ceil(std::chrono::duration<double, std::milli>(limit).count()));
        if (ms == 0) {
            dispatchReady();
            return;
        }
        GSource* timeout = g_timeout_source_new(ms);
        g_source_set_callback(timeout, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timeout, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }
    void wakeUp() override { g_main_context_wakeup(nullptr); }
};

pid_t xvfb = 0;

void endXvfb() {
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = 0;
    }
}

// How long Xvfb has to give its display number: it takes milliseconds, and
// a loaded machine may take a few seconds more.
constexpr int kXvfbStartMs = 5000;

// Starts an Xvfb that picks a free display number and writes it to a pipe;
// it ends with this process (at exit, or by the death signal if we are
// killed). Its own output (the display numbers it tried) goes nowhere.
bool startXvfb() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        NSLog("WebKit: Xvfb could not be started (no pipe)");
        return false;
    }
    // Made before the fork: the child of a process with threads may not allocate.
    std::string fd = std::to_string(fds[1]);
    pid_t parent = getpid();
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        if (devNull >= 0) close(devNull);
        NSLog("WebKit: Xvfb could not be started (no fork)");
        return false;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        fcntl(fds[1], F_SETFD, 0);  // Xvfb writes its display here
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-nolock",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (devNull >= 0) close(devNull);
    close(fds[1]);
    xvfb = child;
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kXvfbStartMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ready{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            number.clear();
            NSLog("WebKit: Xvfb gave no display within %d s", kXvfbStartMs / 1000);
            break;
        }
        char c;
        ssize_t got = read(fds[0], &c, 1);
        if (got == 1 && c != '\n') {
            number += c;
            continue;
        }
        if (got != 1 || number.empty()) {
            number.clear();
            NSLog("WebKit: Xvfb could not be started (it ended without a display)");
        }
        break;
    }
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        endXvfb();
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    std::atexit(endXvfb);
    return true;
}

// What GTK, GLib and Mesa keep on disk (settings, shader caches) goes to a
// folder of the process's own, "rousa-webkit-PID-XXXXXX" in the temporary
// folder, removed at exit. A process that was killed cannot remove its own,
// so each process, when it makes its folder, removes those of processes that
// have ended.
constexpr std::string_view kStoragePrefix = "rousa-webkit-";
std::string* storage = nullptr;

void removeStorage() {
    std::error_code ignored;
    if (storage) std::filesystem::remove_all(*storage, ignored);
}

void removeStorageOfEndedProcesses(const std::filesystem::path& temp) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(kStoragePrefix)) continue;
        long pid = std::atol(name.c_str() + kStoragePrefix.size());
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

void useOwnStorage() {
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    removeStorageOfEndedProcesses(temp);
    std::string pattern = (temp / (std::string(kStoragePrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return;
    storage = new std::string(pattern);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        std::string dir = pattern + "/" + name;
        std::filesystem::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }
    setenv("GSETTINGS_BACKEND", "memory", 1);
    std::atexit(removeStorage);
}

unsigned memoryLimitMB = kWebProcessMemoryLimitMB;

// GTK cannot go on without its display, and would end the process without a
// word: the process says why before it ends.
int onDisplayLost(Display*) {
    const char* display = getenv("DISPLAY");
    std::string line = std::string("WebKit: the display ") + (display ? display : "") + " was lost; the app ends";
    NSLog("%@", line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(1);
}

// Whether bubblewrap can make the namespaces WebKit's sandbox asks of it
// here: WebKit has no fallback once its sandbox is on, and some containers
// forbid namespaces.
bool bubblewrapWorks() {
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = fork();
    if (child < 0) {
        if (devNull >= 0) close(devNull);
        return false;
    }
    if (child == 0) {
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execlp("bwrap", "bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--unshare-pid", "--unshare-ipc",
               "--unshare-uts", "--unshare-net", "--die-with-parent", "true", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (devNull >= 0) close(devNull);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(2000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A web view downloads nothing: a download that starts despite the response
// policy (a link with "download", a script's) is cancelled before it has a
// file.
void cancelDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    NSLog("WebKit: a download was cancelled: %@", std::string(request ? webkit_uri_request_get_uri(request) : ""));
    webkit_download_cancel(download);
}

struct Runtime {
    GLibEventLoop loop;
    std::unique_ptr<LoopbackProxy> proxy;
    WebKitWebContext* context = nullptr;

    Runtime() {
        // The accessibility bridge is of no use headless, and its leaks hide
        // among the sanitizers' reports.
        setenv("NO_AT_BRIDGE", "1", 0);
        // Nor is an accessibility bus: without this a sandboxed web process
        // warns on the terminal that it cannot reach one.
        setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
        useOwnStorage();
        const char* display = getenv("DISPLAY");
        if ((!display || !*display) && !startXvfb()) return;  // said why
        if (!gtk_init_check(nullptr, nullptr)) {
            NSLog("WebKit: cannot open the display %@", std::string(getenv("DISPLAY")));
            return;
        }
        XSetIOErrorHandler(onDisplayLost);
        RunLoop::main().setExternalEventLoop(&loop);
        proxy = std::make_unique<LoopbackProxy>();

        WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
        std::string proxyURL = "http://127.0.0.1:" + std::to_string(proxy->port());
        const char* const noBypass[] = {nullptr};
        WebKitNetworkProxySettings* proxySettings = webkit_network_proxy_settings_new(proxyURL.c_str(), noBypass);
        webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxySettings);
        webkit_network_proxy_settings_free(proxySettings);
        webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_IGNORE);

        WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_memory_limit(memory, memoryLimitMB);
        // WebKit only asks a process past its limit to free memory unless a
        // kill threshold is set; it looks every 30 s unless told otherwise.
        webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
        webkit_memory_pressure_settings_set_poll_interval(memory, 1.0);
        context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings",
                                                  memory, nullptr));
        webkit_memory_pressure_settings_free(memory);
        g_object_unref(data);
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        g_signal_connect(context, "download-started", G_CALLBACK(cancelDownload), nullptr);
        // A creative that breaks out of its renderer gets the sandbox's
        // reach, not the app's. Set before the first web process starts.
        if (bubblewrapWorks()) {
            webkit_web_context_set_sandbox_enabled(context, TRUE);
            if (storage) webkit_web_context_add_path_to_sandbox(context, storage->c_str(), FALSE);
        } else {
            NSLog("WebKit: bubblewrap cannot start here; web processes run without a sandbox");
        }
    }
};

Runtime& instance() {
    // Kept for the process's life: WebKit's objects are not torn down at exit.
    static Runtime* runtime = new Runtime();
    return *runtime;
}

}  // namespace

void setWebProcessMemoryLimitMB(unsigned megabytes) { memoryLimitMB = megabytes; }

unsigned webProcessMemoryLimitMB() { return memoryLimitMB; }

WebKitWebContext* context() { return instance().context; }

LoopbackProxy* proxy() { return instance().context ? instance().proxy.get() : nullptr; }

}  // namespace platform::webkit::runtime
