/*
 * Parses dotted decimal text into at most four fields of 0 to 65535 each; an empty field, a fifth
 * field or any other character gives nothing.
 */
#include "installer/actions/product_version.h"

namespace tamsel::installer {

std::optional<ProductVersion> ParseProductVersion(std::wstring_view text) {
    ProductVersion version{};
    std::size_t field = 0;
    bool digits = false;
    for (const wchar_t c : text) {
        if (c == L'.') {
            // A dot with no digit before it fails, as does a fourth dot: ".1", "1..2" and
            // "1.2.3.4.5" give nothing.
            if (!digits || ++field == version.size())
                return std::nullopt;
            digits = false;
        } else if (c >= L'0' && c <= L'9') {
            version[field] = version[field] * 10 + static_cast<unsigned>(c - L'0');
            if (version[field] > 65535)
                return std::nullopt;
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return version;
}

}  // namespace tamsel::installer
