// The threads this process has started, counted by the program's own
// pthread_create over glibc's, so that every library's threads are seen:
// the platform's queues, libcurl's, GLib's and WebKit's in the app.
#pragma once

namespace adlib::bench {

long long threadsStarted();
// Threads alive in this process now.
int liveThreads();

}  // namespace adlib::bench
