// The bytes malloc has handed out in this process and not had back, counted
// by the program's own malloc family over glibc's, so that no allocator cache
// (the threads' caches, the arenas' free lists) blurs them. WebKit's own
// allocator, here and in its web processes, is not malloc and not counted.
#pragma once

namespace adlib::bench {

long long liveHeapBytes();

}  // namespace adlib::bench
