#pragma once
// Program entry: logging, the toolkit settings, the fonts, the window and the run loop.

namespace qirt::main {

// Runs the program until its window closes; the process's exit status.
int run(int argc, char** argv);

}  // namespace qirt::main
