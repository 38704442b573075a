#pragma once
// The system's side of loading the painting module (app/PdfModule.h):
// app/PdfModuleLoader.cpp (dlopen), app/win32/PdfModuleLoader.cpp
// (LoadLibraryExW).

#include <filesystem>
#include <string>

namespace rendo::app::pdfmodule {

// The module's file name beside the program.
std::filesystem::path FileName();
// Loads the module at the full path `file` (nothing searched); nullptr with
// the system's reason in `error` when it cannot be loaded.
void* Open(const std::filesystem::path& file, std::string& error);
// The address of the function `name`, or nullptr.
void* Symbol(void* module, const char* name);
// Unloads a module that was refused.
void Close(void* module);

}  // namespace rendo::app::pdfmodule
