// rendo-pdf: the module rendo-export loads for --pdf and --pdf-dir
// (print/PdfModuleInterface.h). The pages are those of print/StatementPages.h,
// painted from the file view of the intermediate file as rendo-view paints
// them; the program writes the bytes where they go.

#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "fileview/FileView.h"
#include "platform/OsCalls.h"
#include "print/PdfModuleInterface.h"
#include "print/StatementPages.h"

namespace {

std::optional<rendo::print::TPaintingApplication>& Painting() {
    static std::optional<rendo::print::TPaintingApplication> painting;
    return painting;
}

void Tell(const std::string& why, char* error, size_t size) {
    if (error == nullptr || size == 0) return;
    const std::size_t n = why.size() < size - 1 ? why.size() : size - 1;
    std::memcpy(error, why.data(), n);
    error[n] = '\0';
}

}  // namespace

extern "C" RENDO_PDF_EXPORT int rendo_pdf_open(int version) {
    if (version != RENDO_PDF_INTERFACE) return RENDO_PDF_INTERFACE;
    try {
        if (!Painting()) Painting().emplace();
    } catch (...) {
        return 0;
    }
    return RENDO_PDF_INTERFACE;
}

extern "C" RENDO_PDF_EXPORT int rendo_pdf_paint(const char* file, TRendoPdfSink sink, void* context, char* error,
                                                size_t error_size) {
    try {
        const rendo::fileview::TFileView view = rendo::fileview::ReadFileView(rendo::platform::PathFromUtf8(file));
        const QByteArray bytes = rendo::print::StatementsPdf(view);
        sink(context, bytes.constData(), static_cast<size_t>(bytes.size()));
        return 1;
    } catch (const std::bad_alloc&) {
        Tell("out of memory", error, error_size);
    } catch (const std::exception& e) {
        Tell(e.what(), error, error_size);
    } catch (...) {
        Tell("unknown error", error, error_size);
    }
    return 0;
}

extern "C" RENDO_PDF_EXPORT void rendo_pdf_close(void) { Painting().reset(); }
