// rendo-pdf.so, opened with dlopen by its full path: the program's folder
// comes from /proc/self/exe (the build tree's bin, or /usr/lib/rendo where
// the package installs both), never from the current folder or a variable.
#include "app/PdfModuleLoader.h"

#include <dlfcn.h>

namespace rendo::app::pdfmodule {

std::filesystem::path FileName() { return "rendo-pdf.so"; }

void* Open(const std::filesystem::path& file, std::string& error) {
    // A path with a slash: dlopen takes that file and searches nowhere.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* e = ::dlerror();
        error = e != nullptr ? e : file.string();
    }
    return module;
}

void* Symbol(void* module, const char* name) { return ::dlsym(module, name); }

void Close(void* module) { ::dlclose(module); }

}  // namespace rendo::app::pdfmodule
