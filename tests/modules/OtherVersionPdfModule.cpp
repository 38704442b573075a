// A painting module of another interface version, for the test that
// rendo-export refuses it (StatementsPdfTest): it answers the version check
// alone, and never readies anything.
#include "print/PdfModuleInterface.h"

extern "C" RENDO_PDF_EXPORT int rendo_pdf_open(int) { return RENDO_PDF_INTERFACE + 1; }
