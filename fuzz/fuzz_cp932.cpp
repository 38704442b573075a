// Properties of the CP932 conversion for arbitrary bytes, taken once as CP932
// and once as UTF-8:
//  - decoding never loses a byte silently and always gives well-formed UTF-8;
//  - decoded text encodes without loss, and encoding is stable: the bytes
//    written for a decoded text decode to the same text and encode to the
//    same bytes again (the twins of the table settle on one code);
//  - encoding always gives valid CP932, counts every character it replaced,
//    and the XML form differs from the plain one only where it counted.
#include "platform/Cp932.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace rendo::platform;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::size_t CountReplacement(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = s.find("\xEF\xBF\xBD", at + 3))
        ++n;
    return n;
}

void AsCp932(std::string_view bytes) {
    const DecodeResult d = DecodeCp932(bytes);
    Check(IsValidUtf8(d.text));
    Check(d.invalidBytes <= bytes.size());
    // Each replaced run is one or two bytes and gives one U+FFFD.
    const std::size_t replaced = CountReplacement(d.text);
    Check(replaced <= d.invalidBytes && d.invalidBytes <= 2 * replaced);
    if (d.invalidBytes != 0) return;

    const EncodeResult e = EncodeCp932(d.text);
    Check(e.unmappable == 0);
    Check(e.bytes.size() == bytes.size());
    const DecodeResult again = DecodeCp932(e.bytes);
    Check(again.invalidBytes == 0);
    Check(again.text == d.text);
    Check(EncodeCp932(again.text).bytes == e.bytes);
    Check(EncodeCp932Xml(d.text) == e.bytes);
}

void AsUtf8(std::string_view text) {
    const EncodeResult e = EncodeCp932(text);
    const DecodeResult d = DecodeCp932(e.bytes);
    Check(d.invalidBytes == 0);
    if (!IsValidUtf8(text)) Check(e.unmappable > 0);
    // Stable: what was written reads back as text that writes the same bytes.
    Check(EncodeCp932(d.text).bytes == e.bytes);

    const std::string xml = EncodeCp932Xml(text);
    Check(DecodeCp932(xml).invalidBytes == 0);
    if (e.unmappable == 0) {
        Check(xml == e.bytes);
    } else {
        Check(xml.find("&#") != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AsCp932(bytes);
    AsUtf8(bytes);
    return 0;
}
