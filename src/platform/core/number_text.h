#pragma once
// Numbers as the game writes them in logs, outcome lines and dumps of the save: a float in its
// shortest round-trip form (0.25, 1, 1e+10). Every build prints the same text for the same value.
#include <string>

namespace lw {
std::string decimal_text(float value);
}
