#include "app/app.h"

namespace lw {
int app_main(int, char**) { return 0; }
}  // namespace lw
