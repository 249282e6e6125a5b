#pragma once
// The platform's own services that are not drawing or sound: opening an address in the browser or
// store, and knowing whether this run has a window.
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class System {
public:
    // Opens the address with the platform's URL opener (never through a shell). Only http(s)
    // and market addresses are opened; anything else is refused with a warning. Headless runs
    // record the address instead of opening it.
    static bool open_url(std::string_view url);
    static const std::vector<std::string>& opened_urls();
    static void set_headless(bool headless);
    static bool headless();
    static void reset();

    // The backend's own opener (sdl/sdl_system.cpp); false, with the reason, when it fails.
    static bool open_natively(const std::string& url, std::string& why);
};

}  // namespace lw
