// TamselCheck.exe: the setup check of the Tamsel add-in on Windows, run from any folder. It
// reads what the add-in reads in the host's process and prints one line per check.
//   TamselCheck [--host-folder FOLDER] [--warten]
// Status 0 when nothing is at fault, 1 when something is, 2 for a wrong command line.
#include "platform/win32/wide_text.h"
#include "setupcheck/check_report.h"
#include "setupcheck/setup_check.h"
#include "setupcheck/win32/console_output.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include <exception>
#include <string>

namespace {

using namespace tamsel;

const char* const kUsage =
    "Aufruf: TamselCheck [--host-folder ORDNER] [--warten]\n"
    "Prüft die Einrichtung des Add-ins Tamsel für Recorder 6 so, wie das Add-in sie liest, und ändert nichts.\n"
    "  --host-folder ORDNER  der Programmordner von Recorder 6; sonst der Registrierungswert \"HostFolder\"\n"
    "                        unter HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvalde\\Tamsel, sonst der Ordner über \"Addin Path\"\n"
    "  --warten              am Ende auf einen Tastendruck warten (so startet der Eintrag im Startmenü)\n"
    "Rückgabewert: 0, wenn alles in Ordnung ist; 1 bei Fehlern; 2 bei falschem Aufruf.\n";

// COM for the host's settings object, on this thread for the program's life.
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

struct CommandLine {
    bool valid = true;
    bool help = false;
    bool wait = false;
    std::string hostFolder;
};

CommandLine ReadCommandLine(int argc, wchar_t** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
            line.help = true;
        } else if (argument == L"--warten") {
            line.wait = true;
        } else if (argument == L"--host-folder" && i + 1 < argc) {
            line.hostFolder = win32::Narrow(argv[++i]);
        } else if (argument.rfind(L"--host-folder=", 0) == 0 && argument.size() > 14) {
            line.hostFolder = win32::Narrow(argument.substr(14));
        } else {
            line.valid = false;
        }
    }
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A missing drive or medium is a finding, never a system box waiting for a click.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.help || !line.valid) {
        setupcheck::WriteText(kUsage, !line.valid);
        return line.valid ? 0 : 2;
    }
    const ComApartment apartment;
    try {
        setupcheck::CheckOptions options;
        options.hostFolder = setupcheck::ResolveHostFolder(line.hostFolder, setupcheck::HostFolderSource::Option);
        const setupcheck::CheckReport report = setupcheck::RunSetupCheck(options);
        setupcheck::WriteText(setupcheck::RenderReport(report));
        if (line.wait)
            setupcheck::WaitForAKey();
        return report.AllWell() ? 0 : 1;
    } catch (const std::exception& e) {
        const setupcheck::Msg id = setupcheck::Msg::CheckAborted;
        setupcheck::WriteText(setupcheck::RenderLine({id, setupcheck::MessageOf(id).verdict,
                                                      setupcheck::FillMessage(id, {e.what()})}) + "\n");
        if (line.wait)
            setupcheck::WaitForAKey();
        return 1;
    }
}
