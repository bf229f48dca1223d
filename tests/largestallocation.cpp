// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "largestallocation.h"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ASAN 1
#endif
#endif

#ifdef ORVANE_ASAN

// AddressSanitizer reports any request above the limit and ends the test.
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=100:allocator_may_return_null=0";
}

namespace LargestAllocation {
bool isWatched()
{
    return false;
}
void reset() {}
std::size_t sinceReset()
{
    return 0;
}
} // namespace LargestAllocation

#else

namespace {
std::atomic<std::size_t> largest{0};

void note(std::size_t size)
{
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
}
} // namespace

// The program's own definitions stand before glibc's, which do the work.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);

void *malloc(std::size_t size)
{
    note(size);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    note(__builtin_mul_overflow(count, size, &total) ? SIZE_MAX : total);
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size)
{
    note(size);
    return __libc_realloc(block, size);
}
}

namespace LargestAllocation {
bool isWatched()
{
    return true;
}
void reset()
{
    largest.store(0, std::memory_order_relaxed);
}
std::size_t sinceReset()
{
    return largest.load(std::memory_order_relaxed);
}
} // namespace LargestAllocation

#endif
