#pragma once
// Counts every heap allocation of the benchmark program, so a benchmark can report allocations
// per tick or per spawn. It replaces the global operator new, so include it in exactly one file
// of each benchmark program (each bench/*.cpp is a program of its own).
#include <cstdlib>
#include <new>

inline long long g_allocations = 0;

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
