// The host's message boxes on a terminal: each box is one printed line; a question takes the
// next answer given on the command line, or its default button, and says which.
#pragma once

#include "platform/ports/dialogs.h"

#include <deque>
#include <ostream>

namespace tamsel::host {

class ConsoleDialogs {
public:
    ConsoleDialogs(std::ostream& out, std::deque<port::DialogAnswer> answers);
    ~ConsoleDialogs();
    ConsoleDialogs(const ConsoleDialogs&) = delete;
    ConsoleDialogs& operator=(const ConsoleDialogs&) = delete;
    void QueueAnswer(port::DialogAnswer answer) { answers_.push_back(answer); }

private:
    port::DialogAnswer Show(const port::Dialog& dialog);

    std::ostream& out_;
    std::deque<port::DialogAnswer> answers_;
};

const char* AnswerName(port::DialogAnswer answer);

}  // namespace tamsel::host
