#include "gis/get_shape_admin_area.h"

#include "gis/number_format.h"
#include "gis/text_trim.h"
#include "gis/tool_message.h"
#include "platform/ports/console.h"
#include "platform/ports/dialogs.h"

#include <optional>
#include <string_view>

namespace tamsel::gis {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A coordinate for the search rectangle: always with a decimal point, so that the digit
// appended for the second corner lands behind it. A coordinate so small that it was formatted
// in scientific notation is written out first; "1E-6" with ".0" appended would be no number.
std::string RectangleCoordinate(const std::string& coordinate) {
    std::string text = PlainDecimal(coordinate);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

}  // namespace

std::string LayerName(const std::string& shapefilePath) {
    const std::size_t folderEnd = shapefilePath.find_last_of("\\/:");
    std::string name = folderEnd == std::string::npos ? shapefilePath : shapefilePath.substr(folderEnd + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string QuotedLayerName(const std::string& layerName) {
    // In OGR's SQL a name in double quotes may hold anything, a double quote written as \".
    std::string sqlName = "\"";
    for (const char c : layerName) {
        if (c == '"')
            sqlName += '\\';
        sqlName += c;
    }
    sqlName += '"';
    // Inside the quoted -sql argument each double quote is written twice: the command line
    // reads "" there as one quote and stays quoted, and cmd.exe sees its quoting go off and on
    // again, so nothing in the name reaches it unquoted. A backslash before a quote is doubled.
    std::string argument;
    for (const char c : sqlName) {
        if (c == '"')
            argument += "\"\"";
        else if (c == '\\')
            argument += "\\\\";
        else
            argument += c;
    }
    return argument;
}

std::string AdminAreaCommand(const TLatLong& point, const std::string& shapefilePath) {
    const std::string x = RectangleCoordinate(point.Long);
    const std::string y = RectangleCoordinate(point.Lat);
    const std::string rectangle = x + " " + y + " " + x + "1 " + y + "1";
    return "\"ogrinfo -ro -q -geom=NO -spat " + rectangle + " \"" + shapefilePath +
           "\" -sql \"SELECT item_name, aa_key from " + QuotedLayerName(LayerName(shapefilePath)) + "\"\"";
}

namespace {

// One line read as a quoted list: the line in double quotes, so that a line without quotes
// is one item.
void ReadLineItems(std::string_view line, std::vector<std::string>& items) {
    const std::string text = "\"" + std::string(line) + "\"";
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && IsBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < text.size() && !IsBlankOrControl(text[i]))
                item += text[i++];
        }
        items.push_back(Trim(item));
        skipBlanks();
    }
}

}  // namespace

std::vector<std::string> SplitOutputItems(std::string_view output) {
    // LF is dropped and CR ends a line. Each line is read on its own, so that a quote at the
    // end of one line (an area name in quotes) cannot carry its item over into the next.
    std::vector<std::string> items;
    std::string line;
    for (const char c : output) {
        if (c == '\r') {
            ReadLineItems(line, items);
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
    ReadLineItems(line, items);
    return items;
}

namespace {

// The value of a field line as ogrinfo prints it, trimmed: the field name, a blank, the type in
// parentheses, " = " and the value. Any other line (the layer's name, a feature's heading, the
// line of another field whose value mentions the name) is no field line of that field.
std::optional<std::string> FieldLineValue(std::string_view item, std::string_view field) {
    if (!item.starts_with(field) || item.substr(field.size()).substr(0, 2) != " (")
        return std::nullopt;
    const std::size_t typeEnd = item.find(')', field.size() + 2);
    if (typeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = item.substr(typeEnd + 1);
    // The blank after "=" is gone when the value is empty: the item is trimmed.
    if (rest == " =")
        return std::string();
    if (!rest.starts_with(" = "))
        return std::nullopt;
    return Trim(std::string(rest.substr(3)));
}

}  // namespace

std::string AreaKeyInItems(const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (const auto value = FieldLineValue(item, "aa_key")) {
            // GDAL prints an unset field as "(null)": that is no key, as an empty value is none.
            if (*value == "(null)")
                return {};
            return *value;
        }
    }
    return {};
}

AreaAnswer AskAdminArea(const TLatLong& point, const std::string& shapefilePath) {
    AreaAnswer answer;
    answer.command = AdminAreaCommand(point, shapefilePath);
    answer.output = port::RunConsoleCommand(answer.command, "C:\\");
    const std::vector<std::string> items = SplitOutputItems(answer.output);
    if (!items.empty() && items.front().starts_with("ERROR"))
        answer.errorLine = items.front();
    else
        answer.key = AreaKeyInItems(items);
    return answer;
}

std::string QueryAdminAreaKey(const TLatLong& point, const std::string& shapefilePath) {
    const AreaAnswer answer = AskAdminArea(point, shapefilePath);
    if (!answer.errorLine.empty())
        port::ShowMessage(ToolErrorMessage(answer.command, answer.errorLine));
    return answer.key;
}

}  // namespace tamsel::gis
