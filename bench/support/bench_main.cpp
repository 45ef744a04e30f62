#include "support/bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <utility>
#include <vector>

namespace bench {
namespace {

// Made on first use: BeforeStart objects are built during static initialisation, in an
// order across files that nothing fixes.
std::vector<std::function<bool()>>& steps() {
    static std::vector<std::function<bool()>> all;
    return all;
}

bool runStepsBeforeStart() {
    for (const std::function<bool()>& step : steps()) {
        if (!step()) {
            return false;
        }
    }
    return true;
}

}  // namespace

BeforeStart::BeforeStart(std::function<bool()> step) {
    steps().push_back(std::move(step));
}

}  // namespace bench

int main(int argc, char** argv) {
    if (!bench::runStepsBeforeStart()) {
        return 1;
    }
    // Widgets need a platform, and a benchmark run has no screen of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);  // takes its own options (-platform ...) out of argv first
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
