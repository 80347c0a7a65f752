#include "platform/console/console_text.h"

#include "platform/ports/text.h"

namespace tamsel::console {
namespace {

enum class Sequence { Valid, Invalid, Incomplete };

// Whether text begins with a valid UTF-8 sequence (length receives its length), with an
// invalid one, or with the start of a valid one that the text cuts off.
Sequence LeadingSequence(std::string_view text, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    unsigned char low = 0x80;  // the range of the second byte, narrowed for some leads
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
        return Sequence::Valid;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return Sequence::Invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return Sequence::Incomplete;
        const unsigned char next = byte(i);
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return Sequence::Invalid;
    }
    return Sequence::Valid;
}

}  // namespace

std::string ConsoleDecoder::Decode(std::string_view bytes) {
    pending_.append(bytes);
    std::string text;
    std::size_t i = 0;
    std::size_t ansiStart = 0;  // a run of bytes that are no UTF-8, converted together
    const auto flushAnsi = [&] {
        if (ansiStart < i)
            text += port::AnsiToUtf8(std::string_view(pending_).substr(ansiStart, i - ansiStart));
    };
    while (i < pending_.size()) {
        std::size_t length = 0;
        const Sequence sequence = LeadingSequence(std::string_view(pending_).substr(i), length);
        if (sequence == Sequence::Incomplete)
            break;
        if (sequence == Sequence::Valid) {
            flushAnsi();
            text.append(pending_, i, length);
            i += length;
            ansiStart = i;
        } else {
            ++i;
        }
    }
    flushAnsi();
    pending_.erase(0, i);
    return text;
}

std::string ConsoleDecoder::Finish() {
    std::string text = port::AnsiToUtf8(pending_);
    pending_.clear();
    return text;
}

}  // namespace tamsel::console
