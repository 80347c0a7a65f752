// What the suites share: a temporary folder, a home for the add-in, and message boxes that
// are recorded and answered from a list instead of a person.
#pragma once

#include "platform/ports/dialogs.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace tamsel::test {

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A home folder (host program folder, registry file, drives) for the duration of a test.
class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    // Writes ADDINS/Tamsel.ini with the given text.
    void WriteSettings(const std::string& iniText) const;
    // Writes registry.reg with the given text (the header line is added).
    void WriteRegistry(const std::string& regBody) const;
    // The POSIX path of a host path such as C:\Daten.
    std::filesystem::path Drive(char letter) const;

private:
    TempDir dir_;
};

// Records every message box; questions take the queued answers, else their default.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void QueueAnswer(port::DialogAnswer answer) { answers_.push_back(answer); }
    const std::vector<port::Dialog>& dialogs() const { return dialogs_; }
    // Each box as the host prints it ("message: ...", "error: ...", "question (Frage): ...").
    std::vector<std::string> Lines() const;

private:
    std::vector<port::Dialog> dialogs_;
    std::deque<port::DialogAnswer> answers_;
};

// Records the shell's "open" requests and answers them with the given result.
class OpenRecorder {
public:
    explicit OpenRecorder(bool succeed = true);
    ~OpenRecorder();
    OpenRecorder(const OpenRecorder&) = delete;
    OpenRecorder& operator=(const OpenRecorder&) = delete;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tamsel::test
