/*
 * Asks gdallocationinfo for the raster value at a point and turns its answer into an altitude text
 * or a message. AskAltitude runs the command and hands the output to JudgeAltitude. JudgeAltitude
 * sorts it into an outcome and calls describeBand, and so gdalinfo, only when the output is a
 * single word. QueryAltitude returns the text only for Whole and returns "" for every other
 * outcome, showing a message for all of them except NoOutput.
 */
#include "gis/get_altitude.h"

#include "gis/text_trim.h"
#include "gis/tool_message.h"
#include "platform/ports/console.h"
#include "platform/ports/dialogs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace tamsel::gis {
namespace {

constexpr const char* kWorkingFolder = "C:\\";

bool IsNumber(std::string_view text) { return ParseDecimal(text).has_value(); }

// Several lines, each one number: gdallocationinfo's answer for a raster of several bands.
bool IsOneNumberPerLine(std::string_view text) {
    // Text with blanks but no line break, such as "12 34", is not one value per band and ends as
    // ErrorText.
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        if (!line.empty() && !IsNumber(line))
            return false;
        // Skipping one byte passes the CR. With CRLF, the LF then starts an empty line, which
        // trims to nothing and is accepted.
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string AltitudeCommand(const TLatLong& point, const std::string& rasterPath) {
    const std::string coordinates = point.Long + " " + point.Lat;
    return "\"gdallocationinfo -valonly -wgs84 \"" + rasterPath + "\"" + " " + coordinates + "\"";
}

bool IsWholeNumber(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty())
        return false;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    // from_chars takes "-" but not "+"; the range is checked on the digits with their sign.
    std::string_view number = text.front() == '+' ? text.substr(1) : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars into 64 bits, then a 32-bit range check. "+2147483648" passes the digit test but
    // fails here, and so does a digit string too long for 64 bits, which from_chars reports as out
    // of range.
    return error == std::errc() && end == number.data() + number.size() &&
           value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

bool AltitudeAnswer::Scaled() const {
    const std::optional<Decimal> scale = ParseDecimal(band.scale);
    const std::optional<Decimal> offset = ParseDecimal(band.offset);
    // A scale or offset that does not parse also counts as scaled. JudgeAltitude then reports
    // BadScale rather than storing the raw value.
    return !scale || !offset || scale->digits != 1 || scale->exponent != 0 || offset->digits != 0;
}

AltitudeAnswer JudgeAltitude(std::string command, std::string output,
                             const std::function<std::string()>& describeBand) {
    AltitudeAnswer answer;
    answer.command = std::move(command);
    answer.output = std::move(output);
    answer.value = Trim(answer.output);
    const std::string& value = answer.value;
    if (value.empty()) {
        answer.outcome = AltitudeOutcome::NoOutput;
        return answer;
    }
    const std::optional<Decimal> number = ParseDecimal(value);
    // One word may be a number the band has no use for (NaN, an infinity): only the band's
    // NoData value says whether it is one.
    const bool oneWord = std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (!oneWord) {
        answer.outcome = IsOneNumberPerLine(value) ? AltitudeOutcome::SeveralValues : AltitudeOutcome::ErrorText;
        return answer;
    }
    // The band is read before the number test because a NoData value may not parse as a decimal
    // (NaN, for example). Testing the number first would report such a cell as an error rather
    // than as NoData.
    answer.band = ReadBandInfo(describeBand());
    if (IsNoDataValue(value, answer.band)) {
        answer.outcome = AltitudeOutcome::NoData;
        return answer;
    }
    if (!number) {
        answer.outcome = AltitudeOutcome::ErrorText;  // NaN or another word that is no NoData value
        return answer;
    }
    if (!answer.Scaled()) {
        answer.meant = value;
        // An all-digit value past the 32-bit range, such as "5000000000", fails IsWholeNumber and
        // is not stored.
        answer.outcome = IsWholeNumber(value) ? AltitudeOutcome::Whole
                         : IsWhole(*number)   ? AltitudeOutcome::ErrorText  // beyond the 32-bit range
                                              : AltitudeOutcome::Decimal;
        return answer;
    }
    const std::optional<Decimal> scale = ParseDecimal(answer.band.scale);
    const std::optional<Decimal> offset = ParseDecimal(answer.band.offset);
    // A scale whose digits are 0 would map every raw value to the offset, so it is rejected along
    // with an unparsable scale or offset.
    if (!scale || !offset || scale->digits == 0) {
        answer.outcome = AltitudeOutcome::BadScale;
        return answer;
    }
    const std::optional<Decimal> meant = Scaled(*number, *scale, *offset);
    if (!meant) {
        answer.outcome = AltitudeOutcome::ErrorText;
        return answer;
    }
    answer.meant = DecimalText(*meant);
    // The scaled text is checked again with IsWholeNumber, so the stored text also stays within
    // the 32-bit range.
    answer.outcome = !IsWhole(*meant)               ? AltitudeOutcome::Decimal
                     : IsWholeNumber(answer.meant) ? AltitudeOutcome::Whole
                                                   : AltitudeOutcome::ErrorText;
    return answer;
}

AltitudeAnswer AskAltitude(const TLatLong& point, const std::string& rasterPath) {
    std::string command = AltitudeCommand(point, rasterPath);
    std::string output = port::RunConsoleCommand(command, kWorkingFolder);
    // The lambda holds rasterPath by reference. This is valid because JudgeAltitude calls it
    // before AskAltitude returns.
    return JudgeAltitude(std::move(command), std::move(output),
                         [&] { return port::RunConsoleCommand(BandInfoCommand(rasterPath), kWorkingFolder); });
}

std::string QueryAltitude(const TLatLong& point, const std::string& rasterPath) {
    const AltitudeAnswer answer = AskAltitude(point, rasterPath);
    const char* const kNothingStored = "\n\rEs wurde keine Höhe gespeichert.";
    switch (answer.outcome) {
    case AltitudeOutcome::Whole:
        return answer.meant;
    case AltitudeOutcome::NoOutput:
        return {};
    case AltitudeOutcome::NoData:
        port::ShowMessage("Die Geotiff-Datei hat an der Position der Aufnahme keinen Wert (NoData " + answer.value +
                          ")." + kNothingStored);
        return {};
    case AltitudeOutcome::BadScale:
        port::ShowMessage("Die Geotiff-Datei gibt für ihre Werte die Skalierung " + answer.band.scale +
                          " an (Versatz " + answer.band.offset + "): daraus ergibt sich keine Höhe." +
                          kNothingStored);
        return {};
    case AltitudeOutcome::Decimal:
        // A scaled decimal gets its own message showing raw value, scale, offset and result. An
        // unscaled decimal falls through to the tool message below.
        if (answer.Scaled()) {
            port::ShowMessage("Die Geotiff-Datei speichert skalierte Werte (Skalierung " + answer.band.scale +
                              ", Versatz " + answer.band.offset + "): der Wert " + answer.value +
                              " an der Position der Aufnahme bedeutet " + answer.meant +
                              " m, gespeichert werden nur ganze Meter." + kNothingStored);
            return {};
        }
        break;
    case AltitudeOutcome::SeveralValues:
    case AltitudeOutcome::ErrorText:
        break;
    }
    // SeveralValues, ErrorText and an unscaled Decimal all end here, shown with the command as it
    // was run and the raw output.
    port::ShowMessage(ToolErrorMessage(answer.command, answer.output));
    return {};
}

}  // namespace tamsel::gis
