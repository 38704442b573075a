/*
 * Binds a painting module loaded at run time to the PDF service. The constructor opens it,
 * compares interface versions and keeps its paint and close functions; Write has it paint into
 * memory, then saves the bytes. An object exists only with both functions found, so Write and the
 * destructor call them unchecked.
 */
#include "app/PdfModule.h"

#include <string>

#include "app/AppMessages.h"
#include "app/PdfModuleLoader.h"
#include "platform/OsCalls.h"
#include "platform/ReplaceFile.h"
#include "print/PdfModuleInterface.h"

namespace rendo::app {

struct TPdfModule::TLoaded {
    TRendoPdfPaint Paint = nullptr;
    TRendoPdfClose Close = nullptr;
};

TPdfModule::TPdfModule(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / pdfmodule::FileName();
    std::string error;
    void* module = pdfmodule::Open(file, error);
    if (module == nullptr) {
        throw EPdfModuleError(std::string(msg::kPdfModuleMissing) + "\r" + platform::Utf8FromPath(file) + "\r" + error);
    }
    // The first function keeps its form in every version; the others are
    // asked for only from a module of this one.
    const auto open = reinterpret_cast<TRendoPdfOpen>(pdfmodule::Symbol(module, RENDO_PDF_OPEN));
    // A module without this function counts as version 0, the number the mismatch message then
    // shows before the expected one.
    const int version = open != nullptr ? open(RENDO_PDF_INTERFACE) : 0;
    TLoaded loaded;
    if (version == RENDO_PDF_INTERFACE) {
        loaded.Paint = reinterpret_cast<TRendoPdfPaint>(pdfmodule::Symbol(module, RENDO_PDF_PAINT));
        loaded.Close = reinterpret_cast<TRendoPdfClose>(pdfmodule::Symbol(module, RENDO_PDF_CLOSE));
    }
    if (loaded.Paint == nullptr || loaded.Close == nullptr) {
        // Close is code inside the module, so it must run before the unload; the destructor does
        // not run after a throwing constructor.
        if (loaded.Close != nullptr) loaded.Close();
        pdfmodule::Close(module);
        throw EPdfModuleError(std::string(msg::kPdfModuleMismatch) + "\r" + platform::Utf8FromPath(file) + "\r" +
                              std::to_string(version) + " / " + std::to_string(RENDO_PDF_INTERFACE));
    }
    loaded_ = std::make_unique<TLoaded>(loaded);
}

// The module stays loaded to the end of the process: Qt's libraries are not
// made to be unloaded.
TPdfModule::~TPdfModule() { loaded_->Close(); }

void TPdfModule::Write(const std::filesystem::path& file, const std::filesystem::path& pdf) {
    std::string bytes;
    char error[2048] = {};
    // Without captures the lambda reaches the string through context; assign replaces its content,
    // so the PDF must come in one call.
    const TRendoPdfSink sink = [](void* context, const char* data, size_t size) {
        static_cast<std::string*>(context)->assign(data, size);
    };
    // Only 1 is success; a throw here leaves the old PDF untouched.
    if (loaded_->Paint(platform::Utf8FromPath(file).c_str(), sink, &bytes, error, sizeof error) != 1) {
        throw EPdfModuleError(error);
    }
    platform::ReplaceFile(pdf, bytes);
}

}  // namespace rendo::app
