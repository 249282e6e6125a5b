#pragma once
// A float's shortest round-trip text, as std::to_chars(first, last, value) writes it (the fewest
// significant digits that read back as the same float; fixed or scientific notation, whichever is
// shorter, fixed on a tie), built from printf and strtof for a C++ library that has no
// floating-point to_chars (Emscripten 3.1.6's). The game formats numbers through number_text.h.
#include <string>

namespace lw::compat {
std::string shortest_float_chars(float value);
}
