/*
 * Hands the message to std::runtime_error, which keeps its own copy, and stores the rest.
 */
#include "export/DataExportError.h"

#include <utility>

namespace rendo::exp {

EDataExportError::EDataExportError(const std::string& message, std::string where, std::int32_t code)
    : std::runtime_error(message), where_(std::move(where)), code_(code) {}

}  // namespace rendo::exp
