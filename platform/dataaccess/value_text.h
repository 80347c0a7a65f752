// Column values of ADO and ODBC as the data-access port's text: numbers written without regard
// to the user's locale ("." as decimal separator, no grouping) and, for binary floating point,
// with exactly the digits that read back as the same number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel::dataaccess {

// The shortest text that reads back as the same double ("0.1", "-1000", "1e+300").
std::string DoubleText(double value);
// The same for a single-precision value (a SQL Server real): "0.1" for 0.1f, not "0.100000001".
std::string SingleText(float value);
// A currency value, as held scaled by 10,000: "12.5" for 125000, "-0.0001" for -1.
std::string CurrencyText(std::int64_t scaled);
// An exact decimal of 96 bits with scale digits after the point, as VARIANT's DECIMAL holds
// it; trailing zeros after the point are dropped ("1.5" for 15000 with scale 4).
std::string DecimalText(bool negative, unsigned scale, std::uint32_t high, std::uint64_t low);
// A decimal text as a driver writes it ("1.5000", "-.5", "+3.") in the form above ("1.5",
// "-0.5", "3"); any other text comes back unchanged.
std::string TrimDecimalText(std::string_view text);
// An OLE date (days since 30 December 1899, the time as the fraction) as
// "YYYY-MM-DD HH:MM:SS", with ".mmm" when the milliseconds are not zero.
std::string OleDateText(double date);
// A date and time in parts, in the same form.
std::string DateTimeText(int year, int month, int day, int hour, int minute, int second, int millisecond);

}  // namespace tamsel::dataaccess
