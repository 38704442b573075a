#pragma once
// Runs the test program's GoogleTest tests. A run in which nothing failed
// and every test that ran was skipped ends with 77, which CTest reports as
// skipped. Matching "[  SKIPPED ]" in the output instead would also hide a
// suite whose set-up failed, since GoogleTest then skips its tests too.

int RunTestsForCTest(int& argc, char** argv);

// The arguments of the test program as its main received them, before
// GoogleTest took its own options out (empty before RunTestsForCTest).
int TestProgramArgc();
char** TestProgramArgv();
