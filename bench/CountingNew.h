#pragma once
// Counts every allocation of the program that includes it: the replaced operator new (the
// array and nothrow forms go through it) bumps a counter a benchmark reads before and after
// its frames. Include it in the one source file of a benchmark program, never in two.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operator new hands out malloc'd blocks and delete frees them; GCC sees free()
// inlined into library code whose block it believes came from the built-in new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace bench {
inline std::atomic<std::size_t> Allocations{0};
} // namespace bench

void* operator new(std::size_t size) {
    bench::Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
