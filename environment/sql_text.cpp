#include "environment/sql_text.h"

#include <stdexcept>

namespace tamsel::sql {

std::string DoubleQuotes(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        result.push_back(c);
        if (c == '\'')
            result.push_back('\'');
    }
    return result;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string result;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next == values.end())
                throw std::logic_error("SQL pattern has more placeholders than values");
            result += DoubleQuotes(*next++);
            ++i;
        } else {
            result.push_back(pattern[i]);
        }
    }
    if (next != values.end())
        throw std::logic_error("SQL pattern has fewer placeholders than values");
    return result;
}

}  // namespace tamsel::sql
