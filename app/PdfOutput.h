#pragma once
// The statements' PDF beside the intermediate file: where it may go and the
// service that paints it. The painting is Qt's (print/StatementPages.h);
// rendo-export loads it as a module (app/PdfModule.h) and hands it to the
// run as an IPdfService, so that this layer stays plain C++.

#include <filesystem>
#include <vector>

namespace rendo::app {

// Writes the statements of an intermediate file as a PDF, whole or not at
// all.
class IPdfService {
public:
    virtual ~IPdfService() = default;
    // The statements of `file` (whose view has been read) at `pdf`. Throws
    // std::exception with the reason for the user when the PDF cannot be
    // written; an old file at `pdf` is untouched then.
    virtual void Write(const std::filesystem::path& file, const std::filesystem::path& pdf) = 0;
};

// Checks the PDF's place (absolute) before any work, as the output file's
// is checked: a path within the system's limits, an existing folder that
// takes a new file, at the target nothing or a regular file, and none of
// `files` (the files of the run, the intermediate file, the file shown).
// Shows the message and gives false when refused.
bool CheckPdfPath(const std::filesystem::path& pdf, const std::vector<std::filesystem::path>& files);

// A group run's PDF of `output`: in `dir`, the file's name with ".pdf" in
// place of its extension.
std::filesystem::path GroupPdfPath(const std::filesystem::path& dir, const std::filesystem::path& output);

}  // namespace rendo::app
