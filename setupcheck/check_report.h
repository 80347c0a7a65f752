// What the setup check found: one line per check, in the order the checks ran.
#pragma once

#include "setupcheck/check_messages.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tamsel::setupcheck {

struct CheckLine {
    Msg id;
    Verdict verdict;
    std::string text;  // the filled-in message, UTF-8
};

class CheckReport {
public:
    void Add(Msg id, std::initializer_list<std::string> arguments = {});

    const std::vector<CheckLine>& lines() const { return lines_; }
    int Count(Verdict verdict) const;
    // No line with a fault.
    bool AllWell() const { return Count(Verdict::Fault) == 0; }
    // The line that sums up: all well, or how many faults and notes.
    CheckLine Summary() const;

private:
    std::vector<CheckLine> lines_;
};

// A line as printed: the verdict word padded to eight columns, then the text.
std::string RenderLine(const CheckLine& line);
// Every line and the summary, each ended by "\n".
std::string RenderReport(const CheckReport& report);

}  // namespace tamsel::setupcheck
