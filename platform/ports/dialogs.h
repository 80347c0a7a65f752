// Message boxes: the only way the add-in speaks to the user.
#pragma once

#include <string>

namespace tamsel::port {

enum class DialogKind { Message, Error, Question };
enum class DialogButtons { Ok, YesNo, YesNoCancel };
enum class DialogAnswer { Ok, Yes, No, Cancel };

struct Dialog {
    DialogKind kind = DialogKind::Message;
    std::string text;     // UTF-8, line breaks as the caller wrote them
    std::string caption;  // empty: the system's default caption
    DialogButtons buttons = DialogButtons::Ok;
    DialogAnswer defaultAnswer = DialogAnswer::Ok;
};

// Shows a modal box and returns the button the user chose.
DialogAnswer ShowDialog(const Dialog& dialog);

// A plain box: no icon, one OK button.
inline void ShowMessage(const std::string& text) {
    ShowDialog({DialogKind::Message, text, "", DialogButtons::Ok, DialogAnswer::Ok});
}

// The error box: error icon, one OK button.
inline void ShowErrorMessage(const std::string& text) {
    ShowDialog({DialogKind::Error, text, "", DialogButtons::Ok, DialogAnswer::Ok});
}

// A question with the question icon.
inline DialogAnswer AskQuestion(const std::string& text, const std::string& caption,
                                DialogButtons buttons, DialogAnswer defaultAnswer) {
    return ShowDialog({DialogKind::Question, text, caption, buttons, defaultAnswer});
}

}  // namespace tamsel::port
