#pragma once
// The statements' PDF as a module loaded at run time (rendo-pdf.so beside
// the program on Linux, rendo-pdf.dll on Windows): rendo-export paints with
// it only for --pdf and --pdf-dir and links no Qt itself. rendo-view and the
// wizard link the painting (print/StatementPages.h) directly.
//
// The interface is plain C: three functions, found by name. The first never
// changes its form; a module of another interface version is refused.

#include <stddef.h>

// The version of the functions below. A change of any of them makes it one
// more.
#define RENDO_PDF_INTERFACE 1

#ifdef _WIN32
#define RENDO_PDF_EXPORT __declspec(dllexport)
#else
#define RENDO_PDF_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Gives the interface version of the module. When it is `version`, the
// caller's, the module also readies the painting (a QGuiApplication on the
// offscreen platform where the process has none) on the calling thread,
// which then is the program's main thread; it lasts until rendo_pdf_close.
typedef int (*TRendoPdfOpen)(int version);
#define RENDO_PDF_OPEN "rendo_pdf_open"

// Paints the statements of the intermediate file `file` (a UTF-8 path) and
// gives the PDF's bytes to `sink(context, bytes, size)`, once, whole. Writes
// no file. Gives 1; or 0 with the reason in UTF-8 in `error` (cut to
// `error_size` - 1 bytes, always ended by a NUL). One call at a time.
typedef void (*TRendoPdfSink)(void* context, const char* bytes, size_t size);
typedef int (*TRendoPdfPaint)(const char* file, TRendoPdfSink sink, void* context, char* error, size_t error_size);
#define RENDO_PDF_PAINT "rendo_pdf_paint"

// Ends the painting readied by rendo_pdf_open.
typedef void (*TRendoPdfClose)(void);
#define RENDO_PDF_CLOSE "rendo_pdf_close"

}
