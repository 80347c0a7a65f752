// The package's own actions, run by Windows Installer before its launch conditions. They only
// read the machine and set properties: where the host is, whether a geodetic library of another
// vendor or a user's settings file is already there, the server path registration records, and
// whether a newer Tamsel is installed. The launch conditions and component conditions of the
// package decide with them; nothing here changes the machine.
#include "installer/actions/host_paths.h"
#include "installer/actions/log_lines.h"
#include "installer/actions/product_version.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamsel::installer {
namespace {

// A text of log_lines.h (UTF-8) as Windows Installer takes it, "{1}" replaced by part.
std::wstring LogText(const char* text, const std::wstring& part = {}) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    if (const std::size_t at = wide.find(L"{1}"); at != std::wstring::npos)
        wide.replace(at, 3, part);
    return wide;
}

// A text of Windows Installer's, asked for twice: first its length, then the text.
// get(buffer, length) is the API call.
template <typename Get>
std::wstring SizedText(Get get) {
    DWORD length = 0;
    wchar_t empty[1] = L"";
    if (get(empty, &length) != ERROR_MORE_DATA)
        return {};
    std::wstring text(length + 1, L'\0');
    ++length;
    if (get(text.data(), &length) != ERROR_SUCCESS)
        throw std::runtime_error("a text of the installation cannot be read");
    text.resize(length);
    return text;
}

std::wstring RecordString(MSIHANDLE record, UINT field) {
    return SizedText([&](wchar_t* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); });
}

// The running installation; Windows Installer owns the handle.
class Session {
public:
    explicit Session(MSIHANDLE install) : install_(install) {}

    MSIHANDLE handle() const { return install_; }

    std::wstring Property(const wchar_t* name) const {
        return SizedText([&](wchar_t* buffer, DWORD* length) { return MsiGetPropertyW(install_, name, buffer, length); });
    }

    void SetProperty(const wchar_t* name, const std::wstring& value) const {
        if (MsiSetPropertyW(install_, name, value.c_str()) != ERROR_SUCCESS)
            throw std::runtime_error("a property cannot be set");
        Log(std::wstring(name) + L" = " + value);
    }

    // A line in the installation's log (msiexec /l*v).
    void Log(const std::wstring& text) const {
        PMSIHANDLE record = MsiCreateRecord(1);
        MsiRecordSetStringW(record, 0, (LogText(kLogPrefix) + text).c_str());
        MsiProcessMessage(install_, INSTALLMESSAGE_INFO, record);
    }

    // Every row of a query on the package's own tables.
    template <typename Visit>
    void Rows(const std::wstring& query, Visit visit) const {
        PMSIHANDLE database = MsiGetActiveDatabase(install_);
        PMSIHANDLE view;
        if (MsiDatabaseOpenViewW(database, query.c_str(), &view) != ERROR_SUCCESS ||
            MsiViewExecute(view, 0) != ERROR_SUCCESS)
            throw std::runtime_error("the package's tables cannot be read");
        for (;;) {
            PMSIHANDLE row;
            if (MsiViewFetch(view, &row) != ERROR_SUCCESS)
                break;
            visit(static_cast<MSIHANDLE>(row));
        }
    }

    // The ComponentId of a component of this package.
    std::wstring ComponentId(const std::wstring& component) const {
        std::wstring id;
        Rows(L"SELECT `ComponentId` FROM `Component` WHERE `Component`='" + component + L"'",
             [&id](MSIHANDLE row) { id = RecordString(row, 1); });
        return id;
    }

    // A text formatted as Windows Installer formats its tables' texts ([PROPERTY] and so on).
    std::wstring Formatted(const std::wstring& text) const {
        PMSIHANDLE record = MsiCreateRecord(0);
        MsiRecordSetStringW(record, 0, text.c_str());
        return SizedText(
            [&](wchar_t* buffer, DWORD* length) { return MsiFormatRecordW(install_, record, buffer, length); });
    }

private:
    MSIHANDLE install_;
};

std::wstring ExpandEnvironment(std::wstring_view text) {
    const std::wstring source(text);
    const DWORD size = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
    if (size == 0)
        return source;
    std::wstring expanded(size, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(source.c_str(), expanded.data(), size);
    if (length == 0 || length > size)
        return source;
    expanded.resize(length - 1);
    return expanded;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The short form of a path whose last part may not exist yet (the module before its first
// installation): the existing folder's short form and the name as it is.
std::wstring ShortPath(const std::wstring& path) {
    for (const std::wstring& candidate : {path, FolderOf(path)}) {
        const DWORD size = GetShortPathNameW(candidate.c_str(), nullptr, 0);
        if (size == 0)
            continue;
        std::wstring shortened(size, L'\0');
        const DWORD length = GetShortPathNameW(candidate.c_str(), shortened.data(), size);
        if (length == 0 || length >= size)
            continue;
        shortened.resize(length);
        return candidate == path ? shortened : shortened + path.substr(candidate.size());
    }
    return path;
}

// The host's folders: named by the administrator (ADDINFOLDER, HOSTFOLDER), else where a Tamsel
// installed on this machine put them (this product at a repair or removal, an older one that an
// upgrade replaces: the new product is not yet "Installed" then), else the host's own
// "Addin Path" and the folder above it. TAMSELHOSTSTATE says what was found and
// TAMSELREFUSEDFOLDER names the folder a launch condition refuses.
void LocateHostFolders(const Session& session) {
    const bool replacing = !session.Property(L"Installed").empty() || !session.Property(L"TAMSELRELATED").empty();
    HostFolders saved;
    if (replacing)
        saved = {session.Property(L"TAMSELSAVEDADDINFOLDER"), session.Property(L"TAMSELSAVEDHOSTFOLDER")};
    const HostFolders start =
        StartingFolders({session.Property(L"ADDINFOLDER"), session.Property(L"HOSTFOLDER")}, saved);
    std::wstring addinFolder = start.addin;
    std::wstring hostFolder = start.host;
    if (replacing && !saved.addin.empty())
        session.Log(L"folders of the installed Tamsel: " + saved.addin + L", " + saved.host);
    const auto refuse = [&session](const char* state, const std::wstring& folder) {
        session.SetProperty(L"TAMSELREFUSEDFOLDER", folder);
        session.SetProperty(L"TAMSELHOSTSTATE", std::wstring(state, state + std::string_view(state).size()));
    };
    if (addinFolder.empty()) {
        const std::wstring raw = session.Property(L"TAMSELADDINPATH");
        if (raw.empty())
            return refuse("NoHost", L"");
        const std::optional<std::wstring> value = RawRegistryString(raw, ExpandEnvironment);
        if (!value)
            return refuse("InvalidAddinPath", raw);
        addinFolder = *value;
    }
    if (!IsAbsoluteFolder(addinFolder))
        return refuse("InvalidAddinPath", addinFolder);
    addinFolder = AsFolder(addinFolder);
    // A drive's root has no program folder above it.
    if (hostFolder.empty() && ParentFolder(addinFolder).empty())
        return refuse("InvalidAddinPath", addinFolder);
    session.SetProperty(L"ADDINFOLDER", addinFolder);
    if (!FolderExists(addinFolder))
        return refuse("NoAddinFolder", addinFolder);
    hostFolder = hostFolder.empty() ? ParentFolder(addinFolder) : hostFolder;
    if (!IsAbsoluteFolder(hostFolder))
        return refuse("NoHostFolder", hostFolder);
    hostFolder = AsFolder(hostFolder);
    session.SetProperty(L"HOSTFOLDER", hostFolder);
    if (!FolderExists(hostFolder))
        return refuse("NoHostFolder", hostFolder);
    session.SetProperty(L"TAMSELHOSTSTATE", L"Ready");

    // The server's path as the module's own registration writes it.
    const std::wstring module = addinFolder + L"Tamsel.ocx";
    session.SetProperty(L"TAMSELSERVERPATH", WantsShortServerPath(module) ? ShortPath(module) : module);

    // A geodetic library beside the host program that no Tamsel package installed belongs to
    // another vendor, and so does a grid file there: each is left alone.
    const auto markForeign = [&](const wchar_t* file, const wchar_t* componentName, const wchar_t* property) {
        const std::wstring installed = hostFolder + file;
        if (!FileExists(installed))
            return;
        const std::wstring component = session.ComponentId(componentName);
        wchar_t path[MAX_PATH + 1] = L"";
        DWORD length = MAX_PATH + 1;
        const bool ours = !component.empty() &&
                          MsiLocateComponentW(component.c_str(), path, &length) == INSTALLSTATE_LOCAL &&
                          SamePath(path, installed);
        if (!ours)
            session.SetProperty(property, installed);
    };
    markForeign(L"GeoDLL32.DLL", L"GeoDll", L"TAMSELVENDORGEODLL");
    markForeign(L"BETA2007.gsb", L"GeoDllGrid", L"TAMSELFOREIGNGRID");
    // A settings file that is there already is the user's.
    const std::wstring settings = hostFolder + L"ADDINS\\Tamsel.ini";
    if (FileExists(settings))
        session.SetProperty(L"TAMSELINIFOUND", settings);
}

// A Tamsel of a higher version (all four fields) among the related products stops the
// installation; older ones and rebuilds of the same version are replaced. This very product
// installed again, with no repair or removal asked for, changes nothing, and the log says so.
void CompareRelatedVersions(const Session& session) {
    const std::wstring version = session.Property(L"ProductVersion");
    const std::optional<ProductVersion> ours = ParseProductVersion(version);
    if (!ours)
        throw std::runtime_error("the package's version cannot be read");
    if (!session.Property(L"Installed").empty() && session.Property(L"REMOVE").empty() &&
        session.Property(L"REINSTALL").empty() && session.Property(L"UPGRADINGPRODUCTCODE").empty())
        session.Log(LogText(kAlreadyInstalled, version));
    const std::wstring related = session.Property(L"TAMSELRELATED");
    std::size_t start = 0;
    while (start < related.size()) {
        std::size_t end = related.find(L';', start);
        if (end == std::wstring::npos)
            end = related.size();
        const std::wstring product = related.substr(start, end - start);
        start = end + 1;
        wchar_t text[64] = L"";
        DWORD length = 64;
        if (product.empty() ||
            MsiGetProductInfoW(product.c_str(), L"VersionString", text, &length) != ERROR_SUCCESS)
            continue;
        const std::optional<ProductVersion> theirs = ParseProductVersion(text);
        session.Log(L"installed: " + product + L" version " + text);
        if (theirs && *theirs > *ours)
            session.SetProperty(L"TAMSELNEWERVERSION", text);
    }
}

// Each launch condition that will refuse the installation, its message in the log: Windows
// Installer logs it itself, Wine's does not where no user sees it.
void LogRefusals(const Session& session) {
    session.Rows(L"SELECT `Condition`, `Description` FROM `LaunchCondition`", [&session](MSIHANDLE row) {
        if (MsiEvaluateConditionW(session.handle(), RecordString(row, 1).c_str()) == MSICONDITION_FALSE)
            session.Log(LogText(kRefusedPrefix) + session.Formatted(RecordString(row, 2)));
    });
}

template <typename Action>
UINT Run(MSIHANDLE install, const wchar_t* name, Action action) {
    const Session session(install);
    try {
        action(session);
        return ERROR_SUCCESS;
    } catch (const std::exception& e) {
        const std::string what = e.what();
        session.Log(std::wstring(name) + L" failed: " + std::wstring(what.begin(), what.end()));
    } catch (...) {
        session.Log(std::wstring(name) + L" failed");
    }
    return ERROR_INSTALL_FAILURE;
}

}  // namespace
}  // namespace tamsel::installer

extern "C" UINT __stdcall LocateHost(MSIHANDLE install) {
    return tamsel::installer::Run(install, L"LocateHost", tamsel::installer::LocateHostFolders);
}

extern "C" UINT __stdcall CompareVersions(MSIHANDLE install) {
    return tamsel::installer::Run(install, L"CompareVersions", tamsel::installer::CompareRelatedVersions);
}

extern "C" UINT __stdcall ExplainRefusal(MSIHANDLE install) {
    return tamsel::installer::Run(install, L"ExplainRefusal", tamsel::installer::LogRefusals);
}
