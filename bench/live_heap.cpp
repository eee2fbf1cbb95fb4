#include "bench/live_heap.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own allocator, under the names it keeps for programs that wrap it.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long long> live{0};

long long sizeOf(void* block) { return block ? static_cast<long long>(malloc_usable_size(block)) : 0; }

void* counted(void* block) {
    live.fetch_add(sizeOf(block), std::memory_order_relaxed);
    return block;
}

}  // namespace

namespace adlib::bench {

long long liveHeapBytes() { return live.load(std::memory_order_relaxed); }

}  // namespace adlib::bench

// Every way into glibc's heap goes through here, the aligned ones too: a block
// freed here that was not counted on its way out would skew the count.
extern "C" {

void* malloc(size_t size) { return counted(__libc_malloc(size)); }

void free(void* block) {
    live.fetch_sub(sizeOf(block), std::memory_order_relaxed);
    __libc_free(block);
}

void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }

void* realloc(void* block, size_t size) {
    const long long before = sizeOf(block);
    void* moved = __libc_realloc(block, size);
    // A null answer to a non-zero size leaves the block; to zero, frees it.
    if (moved || size == 0) live.fetch_add(sizeOf(moved) - before, std::memory_order_relaxed);
    return moved;
}

void* reallocarray(void* block, size_t count, size_t size) {
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(size_t size) { return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size); }

void* pvalloc(size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"
