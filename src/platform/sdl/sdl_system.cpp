/*
 * Opens a URL through SDL, writing SDL's error to why only on failure.
 */
#include <SDL.h>

#include "platform/core/system.h"

namespace lw {

bool System::open_natively(const std::string& url, std::string& why) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    why = SDL_GetError();
    return false;
}

}  // namespace lw
