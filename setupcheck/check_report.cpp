/*
 * Collects one filled-in line per check and prints them: Add looks up each message's verdict in
 * the table and fills its placeholders, Count tallies lines by verdict, and Summary builds the
 * closing line from those tallies, which RenderReport appends after all stored lines.
 */
#include "setupcheck/check_report.h"

#include <algorithm>

namespace tamsel::setupcheck {

void CheckReport::Add(Msg id, std::initializer_list<std::string> arguments) {
    lines_.push_back({id, MessageOf(id).verdict, FillMessage(id, arguments)});
}

int CheckReport::Count(Verdict verdict) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [verdict](const CheckLine& line) { return line.verdict == verdict; }));
}

CheckLine CheckReport::Summary() const {
    if (AllWell()) {
        const Msg id = Msg::SummaryAllWell;
        return {id, MessageOf(id).verdict, FillMessage(id, {})};
    }
    const Msg id = Msg::SummaryFaults;
    // Fault count fills {1}, note count fills {2}.
    return {id, MessageOf(id).verdict,
            FillMessage(id, {std::to_string(Count(Verdict::Fault)), std::to_string(Count(Verdict::Note))})};
}

std::string RenderLine(const CheckLine& line) {
    std::string word(VerdictWord(line.verdict));
    // At least eight columns and at least one space: "OK" gets six spaces, "HINWEIS" one.
    word.resize(std::max<std::size_t>(word.size() + 1, 8), ' ');
    return word + line.text;
}

std::string RenderReport(const CheckReport& report) {
    std::string text;
    for (const CheckLine& line : report.lines())
        text += RenderLine(line) + "\n";
    return text + RenderLine(report.Summary()) + "\n";
}

}  // namespace tamsel::setupcheck
