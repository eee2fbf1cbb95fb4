/*
 * Counts the threads this process starts by defining pthread_create itself and forwarding each
 * call to the next definition found through dlsym, counting only calls that succeed. liveThreads
 * instead counts the entries of /proc/self/task.
 */
#include "bench/thread_count.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>

namespace {

std::atomic<long long> started{0};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

namespace adlib::bench {

long long threadsStarted() { return started.load(std::memory_order_relaxed); }

int liveThreads() {
    int count = 0;
    std::error_code error;
    // Any error, including failing to open the directory, ends the loop, so an unreadable
    // directory yields 0.
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        ++count;
    return count;
}

}  // namespace adlib::bench

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    static const Create glibc = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int failed = glibc(thread, attributes, start, argument);
    if (!failed) started.fetch_add(1, std::memory_order_relaxed);
    return failed;
}
