#include "report/sample_report.h"

#include "environment/host_connection.h"
#include "environment/settings.h"
#include "platform/ports/dialogs.h"
#include "platform/ports/files.h"
#include "platform/ports/shell.h"
#include "platform/ports/text.h"
#include "report/report_batch.h"
#include "report/report_file_name.h"
#include "report/report_stylesheet.h"

#include <optional>
#include <vector>

namespace tamsel::report {
namespace {

// The page's lines as the file holds them: CR LF after every line, the ANSI code page.
std::string PageBytes(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return port::Utf8ToAnsi(text);
}

// The batch's lines, read on a connection that is closed again when this returns;
// nullopt when the connection or the run failed (the user has been told).
std::optional<std::vector<std::string>> ReadPageLines(const std::string& sampleKey, int speciesNameFlag) {
    std::optional<env::HostConnection> host = env::OpenHostConnectionGuarded();
    if (!host)
        return std::nullopt;
    return env::RunKeyQuery(host->db(), ReportBatch(host->db().GetDialect(), speciesNameFlag), sampleKey);
}

}  // namespace

void CreateSampleReport(const std::string& sampleKey, int speciesNameFlag) {
    const std::string reportPath = env::ReadRegistryString(
        port::RegistryRoot::CurrentUser, "Software\\Dorset Software\\Recorder 6\\Settings", "Report Path");
    const std::string folder = reportPath + kReportSubfolder;

    // First use: make the folder and only say so; the next click makes the report.
    if (!port::DirectoryExists(folder)) {
        if (port::CreateDirectoryTree(folder))
            port::ShowMessage("Verzeichnis " + folder + " wurde angelegt");
        else
            port::ShowMessage("Anlegen von Verzeichnis " + folder + " fehlgeschlagen");
        return;
    }

    const std::optional<std::vector<std::string>> lines = ReadPageLines(sampleKey, speciesNameFlag);
    if (!lines)
        return;

    const std::string folderPath = folder + "\\";
    WriteReportStylesheet(folderPath);
    const std::string pagePath = folderPath + GetReportFileName(sampleKey) + ".html";
    port::ReplaceFileContents(pagePath, PageBytes(*lines));

    if (!port::ShellOpenFile(pagePath))
        port::ShowMessage("Es ist ein Fehler aufgetreten");
}

}  // namespace tamsel::report
