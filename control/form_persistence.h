// The control's saved state: the form properties a container can set through IQuirlet_V2,
// as a small versioned binary record (for streams and storages) and as named values (for
// property bags). Loading checks the whole record before it changes anything.
#pragma once

#include "control/form_properties.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

namespace tamsel::control {

// The record's version; a record of a later version is refused, never half read.
// 2: Visible false keeps the window hidden. Records of version 1 come from builds whose window
// showed once in place whatever their Visible said (false by default): they load as shown.
inline constexpr std::uint16_t kFormRecordVersion = 2;

class FormRecordError : public std::runtime_error {
public:
    enum class Kind { Truncated, FutureVersion, Corrupt };
    FormRecordError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// One saved property: its IQuirlet_V2 name and DISPID and where the form keeps it. Font is
// saved as its attributes; enumerations keep their range.
struct EnumRange {
    LONG first, last;
};
using FontMarker = std::monostate;
using PropertyMember = std::variant<bool FormProperties::*, LONG FormProperties::*, OLE_COLOR FormProperties::*,
                                    std::string FormProperties::*, FontMarker>;
struct SavedProperty {
    std::string_view name;
    DISPID dispid;
    PropertyMember member;
    EnumRange range;  // for LONG members; {0, 0} when any value goes
};
const std::vector<SavedProperty>& SavedProperties();

// The record of the properties, in the order of SavedProperties.
std::vector<std::uint8_t> SaveFormRecord(const FormProperties& properties);

// Reads a record into a copy of current and returns it: properties the record lacks keep
// their current values. Throws FormRecordError; current is never touched. used receives the
// number of bytes the record took.
FormProperties LoadFormRecord(std::span<const std::uint8_t> bytes, const FormProperties& current,
                              std::size_t* used = nullptr);

// Places loaded properties on the form's, keeping the form's font object (a font handed out
// to a container keeps mirroring the form's).
void AssignFormProperties(FormProperties& target, const FormProperties& loaded);

// The design values of every saved property (what InitNew gives).
FormProperties DesignProperties();

}  // namespace tamsel::control
