// ExtractField: a field number, the separator characters, then the text.
#include "fuzz/fuzz_support.h"
#include "gis/extract_field.h"

#include <vector>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::gis::ExtractField;
using tamsel::gis::Separators;

namespace {

constexpr int kMaxFields = 40;

// The fields as they should be: the text read as strict UTF-8, a byte that starts no valid
// sequence standing for itself; a character of code 0 to 255 in the set separates.
std::vector<std::string> ExpectedFields(std::string_view text, const tamsel::gis::SeparatorSet& separators) {
    std::vector<std::string> fields(1);
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        std::size_t length = tamsel::fuzz::Utf8SequenceAt(text, at, code);
        if (length == 0) {
            length = 1;
            code = static_cast<unsigned char>(text[at]);
        }
        if (code < 256 && separators.test(code))
            fields.emplace_back();
        else
            fields.back().append(text.substr(at, length));
        at += length;
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int wanted = static_cast<std::int8_t>(input.Byte());
    const std::string separatorCharacters = input.Field();
    const std::string text = input.Rest();
    const auto separators = Separators(separatorCharacters);
    const std::string context = "separators " + Shown(separatorCharacters) + ", text " + Shown(text);

    FUZZ_CHECK(ExtractField(wanted <= 0 ? wanted : 0, text, separators).empty(), context);

    const std::vector<std::string> expected = ExpectedFields(text, separators);
    const int count = static_cast<int>(expected.size());
    std::string joined;
    for (int number = 1; number <= std::min(count + 1, kMaxFields); ++number) {
        const std::string field = ExtractField(number, text, separators);
        const std::string& want = number <= count ? expected[static_cast<std::size_t>(number - 1)] : std::string();
        FUZZ_CHECK(field == want, context + ": field " + std::to_string(number) + " is " + Shown(field) +
                                      ", expected " + Shown(want));
        if (number <= count)
            joined += (number > 1 ? separatorCharacters.substr(0, 1) : "") + field;
    }
    // With one ASCII separator the fields joined by it are the text again.
    if (separatorCharacters.size() == 1 && static_cast<unsigned char>(separatorCharacters[0]) < 0x80 &&
        count <= kMaxFields)
        FUZZ_CHECK(joined == text, context + ": joined " + Shown(joined));
    return 0;
}
