#include "platform/Cp932Converter.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace rendo::platform::detail {
namespace {

// One converter per thread and direction: iconv descriptors carry state and
// may not be shared, and opening one per call costs more than converting a
// typical field.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of `in` as it can and appends to `out`. Returns the
    // number of input bytes consumed; stops at the first byte sequence the
    // converter rejects or at the end.
    std::size_t Convert(std::string_view in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                break;
            }
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

Converter& Decoder() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

}  // namespace

std::size_t Cp932ToUtf8Prefix(std::string_view cp932, std::string& out) { return Decoder().Convert(cp932, out); }

std::size_t Utf8ToCp932Prefix(std::string_view utf8, std::string& out) { return Encoder().Convert(utf8, out); }

}  // namespace rendo::platform::detail
