#pragma once

#include <functional>

// Every benchmark program links bench_main.cpp, whose main() makes the QApplication (on the
// offscreen platform unless QT_QPA_PLATFORM names another) and runs the benchmarks that the
// command line selects. A program that needs something done before that declares a
// BeforeStart.
namespace bench {

// A step main() runs before the application object exists and before any benchmark, for
// what must be in place first, such as a variable a library reads once per process.
// Declare it at namespace scope; steps run in the order they were made, and a step that
// returns false ends the program with exit code 1 (the step says why on stderr).
class BeforeStart {
  public:
    explicit BeforeStart(std::function<bool()> step);
};

}  // namespace bench
