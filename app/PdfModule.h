#pragma once
// The statements' PDF of rendo-export: the painting module
// (print/PdfModuleInterface.h) loaded at run time from the program's own
// folder, found from the program's path alone (/proc/self/exe on Linux,
// GetModuleFileNameW on Windows), never from the current folder or the
// search path. The bytes it paints are written here, with the program's
// replace-file primitive.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/PdfOutput.h"

namespace rendo::app {

class TPdfModule final : public IPdfService {
public:
    // Loads the module (rendo-pdf.so, rendo-pdf.dll) from `folder` and
    // readies its painting on the calling thread. Throws EPdfModuleError
    // with the message for the user (msg::kPdfModuleMissing or
    // msg::kPdfModuleMismatch, the module's path and the detail) when there
    // is none, it cannot be loaded, or it is of another version.
    explicit TPdfModule(const std::filesystem::path& folder);
    ~TPdfModule() override;
    TPdfModule(const TPdfModule&) = delete;
    TPdfModule& operator=(const TPdfModule&) = delete;

    void Write(const std::filesystem::path& file, const std::filesystem::path& pdf) override;

private:
    struct TLoaded;
    std::unique_ptr<TLoaded> loaded_;
};

class EPdfModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rendo::app
