#pragma once
// Comparing two pictures of the same size pixel for pixel, for tests that draw a scene two ways.
#include <SDL2/SDL.h>

#include <cstring>
#include <string>

namespace lw::test {

// The pixels of two equally sized 32-bit surfaces that differ; first, if given, names where the
// first few are.
inline int differing_pixels(const SDL_Surface& a, const SDL_Surface& b, std::string* first = nullptr) {
    int n = 0;
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < a.w; ++x)
            if (ra[x] != rb[x] && n++ < 3 && first) *first += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    }
    return n;
}

}  // namespace lw::test
