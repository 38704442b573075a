// The main of every test program without a window.
#include "TestRun.h"

int main(int argc, char** argv) { return RunTestsForCTest(argc, argv); }
