#pragma once
// EDataExportError: the one way an export reports a failure to the wizard.
// The message is the first line shown, Where the second (it may be empty),
// and the code decides how the wizard reacts.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rendo::exp {

// Codes in use.
inline constexpr std::int32_t kExportErrAggregate = 1;        // the statements could not be computed
inline constexpr std::int32_t kExportErrEmptyPrintName = 2;   // a statement item without a printed name
inline constexpr std::int32_t kExportErrEquity = 6;           // the equity statement's assignments do not fit
inline constexpr std::int32_t kExportErrReserved = 16;        // reserved, handled like 6
inline constexpr std::int32_t kExportErrUnknownPrefix = 256;  // SetBasicNode: a business prefix it has no layout for

class EDataExportError : public std::runtime_error {
public:
    // Never throws apart from std::bad_alloc.
    EDataExportError(const std::string& message, std::string where, std::int32_t code);

    // The message alone (what() is the same text).
    std::string Message() const { return what(); }
    const std::string& Where() const noexcept { return where_; }
    std::int32_t Code() const noexcept { return code_; }
    // Codes 6 and 16 ask the user to correct something: the wizard shows them
    // as information and stays open. Every other code ends the export as failed.
    bool IsInformation() const noexcept { return IsInformationCode(code_); }
    static bool IsInformationCode(std::int32_t code) noexcept {
        return code == kExportErrEquity || code == kExportErrReserved;
    }

private:
    std::string where_;
    std::int32_t code_;
};

}  // namespace rendo::exp
