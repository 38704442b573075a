#pragma once
// The core's UTF-8 text as Qt's: the one conversion every window uses.

#include <QString>
#include <string_view>

namespace rendo::controls {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace rendo::controls
