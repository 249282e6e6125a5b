/*
 * Hands the process arguments to app_main and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return lw::app_main(argc, argv); }
