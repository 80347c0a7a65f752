#include "environment/sql_text.h"

#include <cctype>
#include <stdexcept>
#include <vector>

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

std::string Format(db::Dialect dialect, std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::string nul = dialect == db::Dialect::TSql ? "' + char(0) + '" : "' || char(0) || '";
    std::string text = Format(pattern, values);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '\0')
            result += nul;
        else
            result.push_back(c);
    }
    return result;
}

std::string SqliteReplaceIgnoringCase(std::string expression, std::string_view from, std::string_view to) {
    std::vector<std::string> variants{""};
    for (const char c : from) {
        const auto u = static_cast<unsigned char>(c);
        const bool letter = std::isalpha(u) != 0 && u < 0x80;
        std::vector<std::string> longer;
        for (const std::string& variant : variants) {
            longer.push_back(variant + static_cast<char>(letter ? std::toupper(u) : u));
            if (letter)
                longer.push_back(variant + static_cast<char>(std::tolower(u)));
        }
        variants = std::move(longer);
    }
    for (const std::string& variant : variants)
        expression = "replace(" + expression + ", '" + DoubleQuotes(variant) + "', '" + DoubleQuotes(to) + "')";
    return expression;
}

}  // namespace tamsel::sql
