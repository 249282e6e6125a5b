#pragma once
// The lastwall command line and start-up: options, the save folder, content, scenes, the loop.
namespace lw {
int app_main(int argc, char** argv);
}
