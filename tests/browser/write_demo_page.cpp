// Writes the recording sheet of one demo sample with the real report command and prints the
// page's path, for the browser test.
//
//   write_demo_page HOME [SAMPLE_KEY [VARIANT]]
//
// HOME is made anew: the demo host database, a registry whose "Report Path" is "C:\Berichte\"
// with its report folder, and the host settings object registered on that database. The
// shell's "open" only records the page; message boxes go to standard error.
#include "host/hostdb/host_database.h"
#include "host/hostdb/host_settings.h"
#include "platform/posix/system.h"
#include "report/sample_report.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: write_demo_page HOME [SAMPLE_KEY [VARIANT]]\n";
        return 2;
    }
    const fs::path home = fs::absolute(argv[1]);
    const std::string sample = argc > 2 ? argv[2] : "TAMSEL0000000001";
    const int variant = argc > 3 ? std::stoi(argv[3]) : 1;
    try {
        fs::create_directories(home / "ADDINS");
        fs::create_directories(home / "drive_c" / "Berichte" / "Output" / "AufnahmeProtokolle");
        std::ofstream(home / "registry.reg", std::ios::binary)
            << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"
               "\"Report Path\"=\"C:\\\\Berichte\\\\\"\r\n";
        tamsel::posix::SetHome(home.string());

        const std::string database = (home / "host.db").string();
        tamsel::hostdb::CreateDemoDatabase(database);
        tamsel::hostdb::HostSettingsRegistration registration(
            {tamsel::hostdb::HostConnectionString(database), tamsel::hostdb::kDemoUserKey});

        std::string opened;
        tamsel::posix::SetShellOpener([&opened](const std::string& path) {
            opened = path;
            return true;
        });
        tamsel::report::CreateSampleReport(sample, variant);
        tamsel::posix::SetShellOpener(nullptr);
        if (opened.empty()) {
            std::cerr << "write_demo_page: no page was opened\n";
            return 1;
        }
        std::cout << opened << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "write_demo_page: " << error.what() << '\n';
        return 1;
    }
}
