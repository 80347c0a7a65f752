/*
 * Routes the platform's dialogs to a terminal while a ConsoleDialogs exists: the constructor
 * installs Show as the process's dialog handler and the destructor sets it back to none.
 */
#include "host/console_dialogs.h"

#include "platform/posix/system.h"

namespace tamsel::host {

const char* AnswerName(port::DialogAnswer answer) {
    switch (answer) {
    case port::DialogAnswer::Ok:
        return "ok";
    case port::DialogAnswer::Yes:
        return "yes";
    case port::DialogAnswer::No:
        return "no";
    case port::DialogAnswer::Cancel:
        return "cancel";
    }
    return "?";
}

ConsoleDialogs::ConsoleDialogs(std::ostream& out, std::deque<port::DialogAnswer> answers)
    : out_(out), answers_(std::move(answers)) {
    posix::SetDialogHandler([this](const port::Dialog& dialog) { return Show(dialog); });
}

ConsoleDialogs::~ConsoleDialogs() { posix::SetDialogHandler(nullptr); }

port::DialogAnswer ConsoleDialogs::Show(const port::Dialog& dialog) {
    out_ << posix::DescribeDialog(dialog);
    if (dialog.kind == port::DialogKind::Question) {
        // Questions take the queued answers in order; once the queue is empty, each further
        // question takes its default button and is marked "(default)".
        if (answers_.empty()) {
            out_ << " -> " << AnswerName(dialog.defaultAnswer) << " (default)\n";
            return dialog.defaultAnswer;
        }
        const port::DialogAnswer answer = answers_.front();
        answers_.pop_front();
        out_ << " -> " << AnswerName(answer) << '\n';
        return answer;
    }
    // Any other kind of dialog leaves the queue untouched and returns its default answer.
    out_ << '\n';
    return dialog.defaultAnswer;
}

}  // namespace tamsel::host
