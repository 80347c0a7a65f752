// The folder the report command writes to, judged without writing: the folder itself where it
// exists, else the nearest folder above it, in which the command would create the rest.
#include "platform/ports/files.h"
#include "setupcheck/check_platform.h"
#include "setupcheck/check_steps.h"
#include "setupcheck/host_paths.h"

namespace tamsel::setupcheck {

void CheckReportFolder(CheckContext& context) {
    if (!context.reportPathReadable) {
        context.report.Add(Msg::ReportFolderUnchecked);
        return;
    }
    // The report command's own construction.
    const std::string folder = context.reportPath + "Output\\AufnahmeProtokolle";
    for (std::string candidate = folder; !candidate.empty(); candidate = ParentFolder(candidate)) {
        if (port::DirectoryExists(candidate)) {
            if (!FolderTakesNewFiles(candidate))
                context.report.Add(Msg::ReportFolderReadOnly, {folder, candidate});
            else if (candidate == folder)
                context.report.Add(Msg::ReportFolderWritable, {folder});
            else
                context.report.Add(Msg::ReportFolderCreatable, {folder, candidate});
            return;
        }
        if (port::FileExists(candidate)) {
            context.report.Add(Msg::ReportFolderNotAFolder, {folder, candidate});
            return;
        }
    }
    context.report.Add(Msg::ReportFolderNoRoot, {folder});
}

}  // namespace tamsel::setupcheck
