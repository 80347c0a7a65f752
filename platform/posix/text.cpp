// Encodings through iconv. The ANSI code page is Windows-1252, as on a German Windows.
#include "platform/ports/text.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include <iconv.h>

namespace tamsel::port {
namespace {

constexpr const char* kAnsi = "WINDOWS-1252";

// The sole owner of one iconv conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    }
    ~Converter() { ::iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false and leaves in/inLeft at the offending input
    // when it meets a sequence it cannot convert.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = ::iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

template <typename Char>
std::basic_string<Char> FromBytes(const std::string& bytes) {
    std::basic_string<Char> result(bytes.size() / sizeof(Char), Char{});
    bytes.copy(reinterpret_cast<char*>(result.data()), result.size() * sizeof(Char));
    return result;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    Converter converter("UTF-16LE", "UTF-8");
    std::string bytes;
    const char* in = text.data();
    std::size_t left = text.size();
    while (!converter.Convert(in, left, bytes)) {
        // a broken sequence becomes the replacement character
        bytes.append("\xFD\xFF", 2);
        ++in;
        --left;
    }
    return FromBytes<char16_t>(bytes);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    Converter converter("UTF-8", "UTF-16LE");
    std::string result;
    const char* in = reinterpret_cast<const char*>(text.data());
    std::size_t left = text.size() * sizeof(char16_t);
    while (!converter.Convert(in, left, result)) {
        result.append("\xEF\xBF\xBD");  // a lone surrogate
        in += sizeof(char16_t);
        left = left >= sizeof(char16_t) ? left - sizeof(char16_t) : 0;
    }
    return result;
}

std::string AnsiToUtf8(std::string_view bytes) {
    Converter converter("UTF-8", kAnsi);
    std::string result;
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (!converter.Convert(in, left, result)) {
        // The five bytes Windows-1252 leaves undefined pass through as the control
        // characters of the same number, as Windows converts them.
        const auto byte = static_cast<unsigned char>(*in);
        result.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        result.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        ++in;
        --left;
    }
    return result;
}

std::string Utf8ToAnsi(std::string_view text) {
    Converter converter(kAnsi, "UTF-8");
    std::string result;
    const char* in = text.data();
    std::size_t left = text.size();
    while (!converter.Convert(in, left, result)) {
        result.push_back('?');
        const std::size_t skip = std::min(left, Utf8SequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        left -= skip;
    }
    return result;
}

}  // namespace tamsel::port
