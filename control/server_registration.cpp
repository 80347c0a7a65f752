#include "control/server_registration.h"

#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "control/type_library_registration.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/module.h"

#include <exception>
#include <stdexcept>

namespace tamsel::control {
namespace {

// The proxy classes Windows records for a dual interface and for a dispatch interface.
constexpr const char* kPSOAInterface = "{00020424-0000-0000-C000-000000000046}";
constexpr const char* kPSDispatch = "{00020420-0000-0000-C000-000000000046}";

std::string ClassKey() { return "CLSID\\" + com::GuidToString(CLSID_Quirlet_V2); }
std::string TypeLibVersionKey() { return "TypeLib\\" + com::GuidToString(LIBID_Plovana_v2) + "\\1.0"; }
std::string InterfaceKey(REFIID iid) { return "Interface\\" + com::GuidToString(iid); }
std::string LibraryVersion() { return std::to_string(kLibraryMajor) + "." + std::to_string(kLibraryMinor); }

// The library's locale in hexadecimal and its system kind, as the platform names the key
// (1033 is "409"; the module is a 32-bit Windows module).
std::string LibraryPathKey() { return TypeLibVersionKey() + "\\409\\win32"; }

// The folder of the module, for HELPDIR: everything before the last separator.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

struct DescribedInterface {
    const IID* iid;
    const char* name;
    const char* proxy;
};
constexpr DescribedInterface kInterfaces[] = {
    {&IID_IQuirlet_V2, "IQuirlet_V2", kPSOAInterface},
    {&DIID_IQuirlet_V2Events, "IQuirlet_V2Events", kPSDispatch},
};

}  // namespace

std::vector<RegistryStep> TypeLibrarySteps(const std::string& modulePath) {
    const std::string libid = com::GuidToString(LIBID_Plovana_v2);
    std::vector<RegistryStep> steps = {
        // 1: the type library, as the platform's type-library registration records it.
        {TypeLibVersionKey(), "", std::string(kLibraryHelp)},
        {LibraryPathKey(), "", modulePath},
        {TypeLibVersionKey() + "\\FLAGS", "", "2"},  // a control library
        {TypeLibVersionKey() + "\\HELPDIR", "", FolderOf(modulePath)},
    };
    for (const auto& described : kInterfaces) {
        const std::string key = InterfaceKey(*described.iid);
        steps.push_back({key, "", described.name});
        steps.push_back({key + "\\ProxyStubClsid", "", described.proxy});
        steps.push_back({key + "\\ProxyStubClsid32", "", described.proxy});
        steps.push_back({key + "\\TypeLib", "", libid});
        steps.push_back({key + "\\TypeLib", "Version", LibraryVersion()});
    }
    return steps;
}

std::vector<RegistryStep> ClassSteps(const std::string& modulePath) {
    const std::string libid = com::GuidToString(LIBID_Plovana_v2);
    const std::string clsid = com::GuidToString(CLSID_Quirlet_V2);
    const std::string classKey = ClassKey();
    const std::string progId = kQuirletProgId;
    const std::string description(kClassHelp);
    // Where the path holds a blank, its short form; a file system without short names keeps
    // the path as it is.
    const std::string serverPath =
        modulePath.find(' ') == std::string::npos ? modulePath : port::ShortPathName(modulePath);
    return {
        // 2, 3: the class and its server.
        {classKey, "", description},
        {classKey + "\\InprocServer32", "", serverPath},
        {classKey + "\\InprocServer32", "ThreadingModel", kThreadingModel},
        // 4: the ProgID both ways.
        {progId, "", description},
        {progId + "\\Clsid", "", clsid},
        {classKey + "\\ProgID", "", progId},
        // 5: the type library of the class.
        {classKey + "\\Version", "", LibraryVersion()},
        {classKey + "\\TypeLib", "", libid},
        // 6, 7: the control's status and its toolbox picture.
        {classKey + "\\MiscStatus", "", "0"},
        {classKey + "\\MiscStatus\\1", "", kMiscStatus},
        {classKey + "\\ToolboxBitmap32", "", modulePath + ",1"},
        // 8: a control with one verb.
        {classKey + "\\Control", "", "", true},
        {classKey + "\\Verb", "", "", true},
        {classKey + "\\Verb\\0", "", kVerb},
    };
}

std::vector<RegistryStep> RegistrationSteps(const std::string& modulePath) {
    std::vector<RegistryStep> steps = TypeLibrarySteps(modulePath);
    const std::vector<RegistryStep> classSteps = ClassSteps(modulePath);
    steps.insert(steps.end(), classSteps.begin(), classSteps.end());
    return steps;
}

std::vector<std::string> TypeLibraryKeys() {
    std::vector<std::string> keys;
    // The type library first: its interfaces, then the library's own keys.
    for (const auto& described : kInterfaces) {
        const std::string key = InterfaceKey(*described.iid);
        keys.push_back(key + "\\ProxyStubClsid");
        keys.push_back(key + "\\ProxyStubClsid32");
        keys.push_back(key + "\\TypeLib");
        keys.push_back(key);
    }
    keys.push_back(LibraryPathKey());
    keys.push_back(TypeLibVersionKey() + "\\FLAGS");
    keys.push_back(TypeLibVersionKey() + "\\HELPDIR");
    keys.push_back(TypeLibVersionKey());
    return keys;
}

std::vector<std::string> ClassKeys() {
    const std::string classKey = ClassKey();
    const std::string progId = kQuirletProgId;
    return {
        classKey + "\\Verb\\0",    classKey + "\\Verb",      classKey + "\\Control",
        classKey + "\\ToolboxBitmap32", classKey + "\\MiscStatus\\1", classKey + "\\MiscStatus",
        classKey + "\\TypeLib",    classKey + "\\Version",   classKey + "\\ProgID",
        progId + "\\Clsid",        progId,                   classKey + "\\InprocServer32",
        classKey,
    };
}

std::vector<std::string> UnregistrationKeys() {
    std::vector<std::string> keys = TypeLibraryKeys();
    const std::vector<std::string> classKeys = ClassKeys();
    keys.insert(keys.end(), classKeys.begin(), classKeys.end());
    return keys;
}

RegistryWriter PortRegistryWriter() {
    using port::RegistryRoot;
    return {
        [](const RegistryStep& step) {
            if (step.isKey)
                port::CreateRegistryKey(RegistryRoot::ClassesRoot, step.key);
            else
                port::WriteRegistryString(RegistryRoot::ClassesRoot, step.key, step.name, step.data);
        },
        [](const std::string& key) { return port::RegistryKeyExists(RegistryRoot::ClassesRoot, key); },
        [](const std::string& key) { port::DeleteRegistryKey(RegistryRoot::ClassesRoot, key); },
    };
}

HRESULT RegisterServer(const std::string& modulePath, const RegistryWriter& writer) {
    try {
        // One change: a registration of another process waits, and no key of either is lost.
        const port::RegistryChange change;
#ifdef _WIN32
        // Windows records the type library and its interfaces itself.
        RegisterEmbeddedTypeLibrary(modulePath);
        const std::vector<RegistryStep> steps = ClassSteps(modulePath);
#else
        const std::vector<RegistryStep> steps = RegistrationSteps(modulePath);
#endif
        for (const RegistryStep& step : steps) {
            try {
                writer.write(step);
            } catch (const std::exception& e) {
                throw std::runtime_error("Der Registrierungsschlüssel HKEY_CLASSES_ROOT\\" + step.key +
                                         " kann nicht geschrieben werden: " + e.what());
            }
        }
        return S_OK;
    } catch (const std::exception& e) {
        com::PostErrorInfo(e.what(), kQuirletProgId);
        return E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT UnregisterServer(const RegistryWriter& writer) {
    try {
        const port::RegistryChange change;
        // A key that is not there is already unregistered: unregistering twice does no harm.
        // The first key that cannot be deleted ends the run and is named; the keys after it stay.
#ifdef _WIN32
        UnregisterEmbeddedTypeLibrary();
        const std::vector<std::string> keys = ClassKeys();
#else
        const std::vector<std::string> keys = UnregistrationKeys();
#endif
        for (const std::string& key : keys) {
            try {
                if (writer.exists(key))
                    writer.remove(key);
            } catch (const std::exception& e) {
                throw std::runtime_error("Der Registrierungsschlüssel HKEY_CLASSES_ROOT\\" + key +
                                         " kann nicht gelöscht werden: " + e.what());
            }
        }
        return S_OK;
    } catch (const std::exception& e) {
        com::PostErrorInfo(e.what(), kQuirletProgId);
        return E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace tamsel::control
