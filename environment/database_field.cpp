// Reading one column value of the data-access port: text, number, NULL.
#include "platform/ports/database.h"

#include <charconv>
#include <system_error>

namespace tamsel::db {

namespace {

template <typename Number>
Number Parse(const std::optional<std::string>& text, const char* kind) {
    if (!text)
        throw DatabaseError(std::string("Cannot read NULL as ") + kind);
    const char* first = text->data();
    const char* last = first + text->size();
    // The database writes numbers without blanks; a leading "+" is all it may add.
    if (first != last && *first == '+')
        ++first;
    Number value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        throw DatabaseError("Cannot read \"" + *text + "\" as " + kind);
    return value;
}

}  // namespace

const std::string& Field::Text() const {
    if (!text_)
        throw DatabaseError("Cannot read NULL as text");
    return *text_;
}

double Field::AsDouble() const { return Parse<double>(text_, "a number"); }

long long Field::AsInteger() const { return Parse<long long>(text_, "a whole number"); }

}  // namespace tamsel::db
