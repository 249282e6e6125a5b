/*
 * Ties SDL and SDL_ttf objects to the calls that free them, through one stateless deleter whose
 * overload is picked by the pointer's type. unique_ptr does not call a deleter for null, so the
 * overloads need no check of their own.
 */
#pragma once
// Owning handles for the SDL objects the drawing backend keeps.
#include <memory>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

namespace lw::sdl {

struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

}  // namespace lw::sdl
