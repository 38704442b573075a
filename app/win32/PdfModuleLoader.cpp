// rendo-pdf.dll, loaded with LoadLibraryExW by its full path beside the
// program (GetModuleFileNameW), never through the search path: a DLL of the
// same name in the current folder or on PATH is never taken. Its own DLLs
// (Qt's) are found in its folder (LOAD_WITH_ALTERED_SEARCH_PATH).
#include "app/PdfModuleLoader.h"

#include "platform/win32/Wide.h"

namespace rendo::app::pdfmodule {

std::filesystem::path FileName() { return "rendo-pdf.dll"; }

void* Open(const std::filesystem::path& file, std::string& error) {
    HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) error = platform::win32::ErrorText(::GetLastError());
    return reinterpret_cast<void*>(module);
}

void* Symbol(void* module, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

void Close(void* module) { ::FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace rendo::app::pdfmodule
