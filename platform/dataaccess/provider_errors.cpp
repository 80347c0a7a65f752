/*
 * Merges a provider's error records into one message text. Records of SQL state class "01" are
 * dropped whenever another record carries text of its own. Only if no record has any text does the
 * fallback come back.
 */
#include "platform/dataaccess/provider_errors.h"

#include <algorithm>

namespace tamsel::dataaccess {

namespace {

// rfind at position 0 is a prefix test. An empty sqlState is not information, so a record without
// a state counts as an error.
bool IsInformation(const ProviderError& error) { return error.sqlState.rfind("01", 0) == 0; }

std::string TrimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

std::string ComposeErrorText(const std::vector<ProviderError>& errors, std::string_view fallback) {
    const bool anyError = std::any_of(errors.begin(), errors.end(), [](const ProviderError& e) {
        // An error record whose description is blank does not hide the warnings.
        return !IsInformation(e) && !TrimLineEnd(e.description).empty();
    });
    std::vector<std::string> lines;
    for (const ProviderError& error : errors) {
        if (anyError && IsInformation(error))
            continue;
        std::string line = TrimLineEnd(error.description);
        // Duplicates are found by a linear search over the lines kept so far, compared after
        // trimming.
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(std::move(line));
    }
    if (lines.empty())
        return std::string(fallback);
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i)
        text += "\n" + lines[i];
    return text;
}

}  // namespace tamsel::dataaccess
