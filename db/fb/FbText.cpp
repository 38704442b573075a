/*
 * Converts UTF-8 text to CP932 for the server and fills message templates; a failed conversion
 * uses the template function to build the error it throws.
 */
#include "db/fb/FbText.h"

#include "db/fb/EIBError.h"
#include "db/fb/FbMessages.h"
#include "platform/Cp932.h"

namespace rendo::db::fb {

std::string EncodeSqlText(std::string_view utf8) {
    platform::EncodeResult r = platform::EncodeCp932(utf8);
    if (r.unmappable > 0) {
        // Show a short piece so that the user can find the character.
        std::string_view shown = utf8.substr(0, 60);
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.remove_suffix(1);
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.remove_suffix(1);
        throw EIBError(TIBClientError::TextNotEncodable, FormatMessage(msg::kTextNotEncodable, shown));
    }
    // A member is not moved implicitly on return; without the move the bytes would be copied.
    return std::move(r.bytes);
}

// Surplus arguments are ignored, and a placeholder with no argument left stays in the text.
// Inserted arguments are not scanned again, so a value containing "%s" does not use up the next
// argument.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
            arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace rendo::db::fb
