// The main of the widget tests: one application object for the whole run,
// created before any widget. CTest sets the offscreen platform for the runs;
// listing the tests (CTest's discovery) gets no environment of its own, so
// the offscreen platform is also the default here.
#include <QApplication>

#include "TestRun.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunTestsForCTest(argc, argv);
}
