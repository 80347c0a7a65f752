// The splitting of ogrinfo's output into items and the area key found in them. The input is
// read twice: as the tool's whole output, and as an area name and key that a feature prints.
#include "fuzz/fuzz_support.h"
#include "gis/get_shape_admin_area.h"
#include "gis/text_trim.h"

#include <algorithm>
#include <vector>

using tamsel::fuzz::FuzzInput;
using tamsel::fuzz::Shown;
using tamsel::gis::AreaKeyInItems;
using tamsel::gis::SplitOutputItems;
using tamsel::gis::Trim;

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string ShownList(const std::vector<std::string>& items) {
    std::string shown = "[";
    for (const std::string& item : items)
        shown += Shown(item) + " ";
    return shown + "]";
}

// The lines of an output without quotes: LF dropped, CR ends a line, each line trimmed.
std::vector<std::string> TrimmedLines(std::string_view output) {
    std::vector<std::string> lines(1);
    for (const char c : output) {
        if (c == '\r')
            lines.emplace_back();
        else if (c != '\n')
            lines.back().push_back(c);
    }
    for (std::string& line : lines)
        line = Trim(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = SplitOutputItems(output);
    const std::string context = Shown(output) + " -> " + ShownList(items);

    // Items are trimmed and never reach over a line end.
    for (const std::string& item : items) {
        FUZZ_CHECK(item.empty() || (!IsBlankOrControl(item.front()) && !IsBlankOrControl(item.back())), context);
        FUZZ_CHECK(item.find_first_of("\r\n") == std::string::npos, context);
    }
    // Without quotes, every line is one item.
    if (output.find('"') == std::string::npos)
        FUZZ_CHECK(items == TrimmedLines(output), context);

    // The key: trimmed, never GDAL's "(null)", the value at the end of a field line of aa_key.
    const std::string key = AreaKeyInItems(items);
    FUZZ_CHECK(key == Trim(key) && key != "(null)", context + ": key " + Shown(key));
    if (!key.empty()) {
        const bool fromAFieldLine = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
            const std::size_t equals = item.find(") = ");
            return item.starts_with("aa_key (") && equals != std::string::npos && Trim(item.substr(equals + 4)) == key;
        });
        FUZZ_CHECK(fromAFieldLine, context + ": key " + Shown(key));
    }

    // A feature as ogrinfo prints it gives its key whatever its layer and area are named; only
    // a name that quotes a whole field line of its own into an item can stand in front of it.
    FuzzInput input(data, size);
    std::string name = input.Field();
    std::string areaKey = input.Field();
    std::string layer = input.Field();
    const auto dropLineEnds = [](std::string& text) {
        std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    };
    dropLineEnds(name);
    dropLineEnds(layer);
    std::erase_if(areaKey, [](char c) { return c == '\r' || c == '\n' || c == '"'; });
    const bool quotesAFieldLine = (name + layer).find('"') != std::string::npos;
    if (!quotesAFieldLine) {
        const std::string feature = "Layer name: " + layer + "\r\nOGRFeature(" + layer + "):0\r\n  item_name (String) = " +
                                    name + "\r\n  aa_key (String) = " + areaKey + "\r\n\r\n";
        const auto featureItems = SplitOutputItems(feature);
        const std::string found = AreaKeyInItems(featureItems);
        const std::string expected = Trim(areaKey) == "(null)" ? "" : Trim(areaKey);
        FUZZ_CHECK(found == expected, Shown(feature) + " -> " + ShownList(featureItems) + ": key " + Shown(found));
    }
    return 0;
}
