/*
 * Implements the shared test fixtures. TempDir makes a unique folder under the system temp path
 * with mkdtemp and deletes it on destruction. ScopedHome builds ADDINS and drive_c inside its own
 * TempDir and points the posix layer's home there until it is destroyed. DialogRecorder and
 * OpenRecorder install posix handlers that record each dialog or open request, and set them back
 * to nullptr on destruction. ReadFile and WriteFile move bytes unchanged in binary mode.
 */
#include "tests/support/test_support.h"

#include "platform/posix/system.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tamsel::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so after the call the pattern's own buffer
    // holds the created path.
    std::string pattern = (fs::temp_directory_path() / "tamsel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Owner permissions are added first so remove_all can enter and delete folders a test made
    // read-only; the error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

ScopedHome::ScopedHome() {
    fs::create_directories(dir_.path() / "ADDINS");
    fs::create_directories(dir_.path() / "drive_c");
    posix::SetHome(dir_.str());
}

ScopedHome::~ScopedHome() { posix::SetHome(""); }

void ScopedHome::WriteSettings(const std::string& iniText) const {
    WriteFile(dir_.path() / "ADDINS" / "Tamsel.ini", iniText);
}

void ScopedHome::WriteRegistry(const std::string& regBody) const {
    WriteFile(dir_.path() / "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + regBody);
}

fs::path ScopedHome::Drive(char letter) const {
    return dir_.path() / (std::string("drive_") + letter);
}

DialogRecorder::DialogRecorder() {
    // The lambda captures this, so the destructor must clear the handler before the recorder goes
    // away.
    posix::SetDialogHandler([this](const port::Dialog& dialog) {
        dialogs_.push_back(dialog);
        // Queued answers go out in order, one per question; other kinds of dialog, and questions
        // once the queue is empty, get the dialog's own default.
        if (dialog.kind != port::DialogKind::Question || answers_.empty())
            return dialog.defaultAnswer;
        const port::DialogAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

DialogRecorder::~DialogRecorder() { posix::SetDialogHandler(nullptr); }

std::vector<std::string> DialogRecorder::Lines() const {
    std::vector<std::string> lines;
    for (const auto& dialog : dialogs_)
        lines.push_back(posix::DescribeDialog(dialog));
    return lines;
}

OpenRecorder::OpenRecorder(bool succeed) {
    posix::SetShellOpener([this, succeed](const std::string& path) {
        opened_.push_back(path);
        return succeed;
    });
}

OpenRecorder::~OpenRecorder() { posix::SetShellOpener(nullptr); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The parent folder is made first, so writing ADDINS/Tamsel.ini into a fresh home succeeds;
    // trunc replaces any earlier contents.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tamsel::test
