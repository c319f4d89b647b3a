// The `qirt` executable: `qirt [FILE]`.

#include "app/shell/entry.hpp"

int main(int argc, char** argv) { return qirt::main::run(argc, argv); }
