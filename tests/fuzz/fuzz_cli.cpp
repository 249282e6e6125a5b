// The command line: the input is the arguments, separated by NUL bytes. Whatever a launcher or a
// shell passes is parsed or refused with a message, and what is accepted is in range.
#include <vector>

#include "app/cli.h"
#include "foundation/Campaign.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    if (!arg.empty()) args.push_back(arg);
    const lw::CliResult r = lw::parse_cli(args);
    if (r.error.empty()) {
        const lw::CliOptions& o = r.options;
        if (o.frames < -1) __builtin_trap();
        // Only worlds and levels the campaign holds get past the command line.
        if (o.world && (*o.world < 0 || *o.world >= lw::kWorldCount)) __builtin_trap();
        if (o.level && (*o.level < 0 || *o.level > lw::kLastLevel)) __builtin_trap();
        if (o.width < 320 || o.height < 200 || o.width > 7680 || o.height > 4320) __builtin_trap();
    }
    return 0;
}
