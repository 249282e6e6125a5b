/*
 * Opens web and store addresses after a scheme check and keeps a list of the accepted ones, in
 * state that the static methods below share.
 */
#include "platform/core/system.h"

#include "platform/core/log.h"

namespace lw {

namespace {
struct SystemState {
    bool headless = true;
    std::vector<std::string> opened;
};
SystemState& Y() {
    static SystemState s;
    return s;
}
bool allowed_scheme(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
}
}  // namespace

bool System::open_url(std::string_view url) {
    if (!allowed_scheme(url)) {
        Log::warning("Refusing to open \"" + std::string(url) + "\": only web and store addresses are opened");
        return false;
    }
    // Recorded before the headless test and the native attempt, so an address stays listed even
    // when opening it fails; refused ones are not.
    Y().opened.emplace_back(url);
    if (Y().headless) return true;
    const std::string s(url);
    std::string why;
    if (!open_natively(s, why)) {
        Log::warning("Could not open " + s + ": " + why);
        return false;
    }
    return true;
}

const std::vector<std::string>& System::opened_urls() { return Y().opened; }
void System::set_headless(bool headless) { Y().headless = headless; }
bool System::headless() { return Y().headless; }
// Clears the list only; the headless setting stays.
void System::reset() { Y().opened.clear(); }

}  // namespace lw
