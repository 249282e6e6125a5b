#pragma once
// Counts every heap allocation of the benchmark program, so a benchmark can report allocations
// per tick or per spawn. It replaces the global operator new in all its forms (plain, array,
// aligned, nothrow), hands SDL counting memory functions, and stands in for Box2D's allocator,
// so a burst hidden in a library shows as well. Include it in exactly one file of each benchmark
// program (each bench/*.cpp is a program of its own).
#include <SDL2/SDL.h>
#include <box2d/b2_settings.h>

#include <cstdlib>
#include <new>

inline long long g_allocations = 0;

namespace alloc_counter {

inline void* counted(std::size_t size) {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}

inline void* counted_aligned(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

inline void* sdl_malloc(size_t size) { return counted(size); }
inline void* sdl_calloc(size_t n, size_t size) {
    ++g_allocations;
    return std::calloc(n, size);
}
inline void* sdl_realloc(void* p, size_t size) {
    ++g_allocations;
    return std::realloc(p, size);
}
inline void sdl_free(void* p) { std::free(p); }

// Before main, so SDL never holds memory from another allocator than the one that frees it.
inline const bool sdl_hooked = SDL_SetMemoryFunctions(sdl_malloc, sdl_calloc, sdl_realloc, sdl_free) == 0;

}  // namespace alloc_counter

// Box2D's trees grow through this (its default allocator, which the program's copy replaces).
void* b2Alloc_Default(int32 size) { return alloc_counter::counted(static_cast<std::size_t>(size)); }
void b2Free_Default(void* p) { std::free(p); }

void* operator new(std::size_t size) {
    if (void* p = alloc_counter::counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = alloc_counter::counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return alloc_counter::counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return alloc_counter::counted(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::counted_aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = alloc_counter::counted_aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return alloc_counter::counted_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return alloc_counter::counted_aligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
