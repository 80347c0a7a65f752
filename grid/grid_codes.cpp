#include "grid/grid_codes.h"

#include <cmath>
#include <cstdio>

namespace tamsel::grid {
namespace {

// The sheet that holds a position and where in it the position lies.
struct SheetPosition {
    int row = 0;         // c: bands of 0.1 degree of latitude, counted from the north
    int column = 0;      // d: bands of 1/6 degree of longitude, counted from the west
    double down = 0.0;   // u: 0 at the sheet's north edge, below 1
    double right = 0.0;  // v: 0 at the sheet's west edge, below 1
};

constexpr int kLastRow = 99;
constexpr int kFirstColumn = -99;
constexpr int kLastColumn = 99;

// Locates the sheet; false outside rows 0..99 and columns -99..99. The range is tested on the
// floored doubles, so that huge values and NaN never reach an integer conversion.
bool LocateSheet(double lat, double lon, SheetPosition& sheet) {
    const double rowValue = (55.1 - lat) / 0.1 + 9;
    const double columnValue = (lon - 5.833333333333333) * 6 + 1;
    const double row = std::floor(rowValue);
    const double column = std::floor(columnValue);
    if (!(row >= 0 && row <= kLastRow && column >= kFirstColumn && column <= kLastColumn))
        return false;
    sheet.row = static_cast<int>(row);
    sheet.column = static_cast<int>(column);
    sheet.down = rowValue - row;
    sheet.right = columnValue - column;
    return true;
}

// The index (1..parts) of the part of a sheet side that holds fraction; a fraction a
// rounding step below 1 still belongs to the last part.
int PartOf(double fraction, int parts) {
    const int part = static_cast<int>(std::floor(fraction * parts)) + 1;
    return part > parts ? parts : part;
}

// "00" in front of the decimal text, the last two characters kept.
std::string TwoDigits(int number) {
    const std::string text = "00" + std::to_string(number);
    return text.substr(text.size() - 2);
}

// The sheet number and the three digits; western columns as "W" and column + 100.
std::string FormatCode(const SheetPosition& sheet, int first, int second, int third) {
    const bool west = sheet.column < 0;
    char digits[8];
    std::snprintf(digits, sizeof digits, "/%d%d%d", first, second, third);
    return (west ? "W" : "") + TwoDigits(sheet.row) + TwoDigits(west ? sheet.column + 100 : sheet.column) +
           digits;
}

}  // namespace

std::string GetGridCodeQQQ(double lat, double lon) {
    SheetPosition sheet;
    if (!LocateSheet(lat, lon, sheet))
        return kOutOfRangeText;
    // Eighths of the sheet; bit k of (eighth - 1) chooses the half at nesting level k.
    const int e = PartOf(sheet.down, 8) - 1;
    const int f = PartOf(sheet.right, 8) - 1;
    const auto digit = [e, f](int bit) { return 1 + 2 * ((e >> bit) & 1) + ((f >> bit) & 1); };
    return FormatCode(sheet, digit(2), digit(1), digit(0));
}

std::string GetGridCodeQYX(double lat, double lon) {
    SheetPosition sheet;
    if (!LocateSheet(lat, lon, sheet))
        return kOutOfRangeText;
    // One-minute cells: six rows and ten columns per sheet, 3 x 5 per quadrant.
    const int e = PartOf(sheet.down, 6);
    const int f = PartOf(sheet.right, 10);
    const int quadrant = 1 + (e >= 4 ? 2 : 0) + (f >= 6 ? 1 : 0);
    return FormatCode(sheet, quadrant, (e - 1) % 3 + 1, (f - 1) % 5 + 1);
}

}  // namespace tamsel::grid
