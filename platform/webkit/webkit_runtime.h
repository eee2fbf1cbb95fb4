// What WebKit needs once per process, made on first use on the main thread:
// a display (an Xvfb of the process's own, on a free display number, when
// DISPLAY is unset; ended with the process), GTK without the accessibility
// bridge, the main run loop driving GLib's main context (so WebKit's signals
// arrive in the run loop's order), the loopback proxy every page loads
// through, and one web context: ephemeral (nothing kept on disk), WebKit's
// caches off, TLS errors ignored, a memory limit for each web process, no
// downloads, and web processes in WebKit's bubblewrap sandbox where
// bubblewrap can start.
// What GTK and the libraries under it keep on disk goes to a temporary
// folder of the process, removed at exit (or by the next process to start
// WebKit, if this one was killed). An Xvfb that cannot start, or gives no
// display within a few seconds, is logged in one line; web views then load
// nothing and fail their loads.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace platform::webkit {
class LoopbackProxy;
}

namespace platform::webkit::runtime {

// The process's web context; null when WebKit cannot start (no display).
WebKitWebContext* context();
// The proxy of its loads; null with no context.
LoopbackProxy* proxy();

// Each web process is ended by WebKit past this many megabytes.
inline constexpr unsigned kWebProcessMemoryLimitMB = 512;

// Sets the limit for the web processes of this process, before its first web
// view: a test of a page that passes it need not allocate half a gigabyte.
void setWebProcessMemoryLimitMB(unsigned megabytes);
unsigned webProcessMemoryLimitMB();

}  // namespace platform::webkit::runtime
