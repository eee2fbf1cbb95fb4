#include "platform/webkit/webkit_runtime.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/webkit/loopback_proxy.h"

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

// Starts an Xvfb that picks a free display number and writes it to a pipe;
// it ends with this process (at exit, or by the death signal if we are killed).
bool startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t parent = getpid();
    std::string fd = std::to_string(fds[1]);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-nolock",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    xvfb = child;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        endXvfb();
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    std::atexit(endXvfb);
    return true;
}

// What GTK, GLib and Mesa keep on disk (settings, shader caches) goes to a
// folder of the process's own, removed at exit.
std::string* storage = nullptr;

void removeStorage() {
    std::error_code ignored;
    if (storage) std::filesystem::remove_all(*storage, ignored);
}

void useOwnStorage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rousa-webkit-XXXXXX").string();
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

struct Runtime {
    GLibEventLoop loop;
    std::unique_ptr<LoopbackProxy> proxy;
    WebKitWebContext* context = nullptr;

    Runtime() {
        // The accessibility bridge is of no use headless, and its leaks hide
        // among the sanitizers' reports.
        setenv("NO_AT_BRIDGE", "1", 0);
        useOwnStorage();
        const char* display = getenv("DISPLAY");
        if ((!display || !*display) && !startXvfb()) {
            NSLog("WebKit: no display, and Xvfb could not be started");
            return;
        }
        if (!gtk_init_check(nullptr, nullptr)) {
            NSLog("WebKit: cannot open the display %@", std::string(getenv("DISPLAY")));
            return;
        }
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
    }
};

Runtime& instance() {
    // Kept for the process's life: WebKit's objects are not torn down at exit.
    static Runtime* runtime = new Runtime();
    return *runtime;
}

}  // namespace

void setWebProcessMemoryLimitMB(unsigned megabytes) { memoryLimitMB = megabytes; }

WebKitWebContext* context() { return instance().context; }

LoopbackProxy* proxy() { return instance().context ? instance().proxy.get() : nullptr; }

}  // namespace platform::webkit::runtime
