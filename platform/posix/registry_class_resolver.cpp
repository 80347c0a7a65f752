/*
 * Resolves classes through HKEY_CLASSES_ROOT. A ProgID's "Clsid" default value gives the class.
 * The class's "InprocServer32" default value, mapped by MapPath, names a module that is opened
 * with dlopen and whose DllGetClassObject makes the factory. InstallRegistryClassResolver hands
 * one shared instance to the class table, and that instance caches module handles by mapped path.
 */
#include "platform/posix/registry_class_resolver.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/registry.h"
#include "platform/ports/text.h"
#include "platform/posix/paths.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace tamsel::posix {
namespace {

constexpr HRESULT kDllNotFound = static_cast<HRESULT>(0x800401F8u);  // CO_E_DLLNOTFOUND

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Reads the unnamed value of key under HKEY_CLASSES_ROOT. A value of any type other than a string
// or an expandable string counts as absent.
std::optional<std::string> DefaultValue(const std::string& key) {
    const auto value = port::ReadRegistryValue(port::RegistryRoot::ClassesRoot, key, "");
    if (!value || (value->type != port::RegistryType::String && value->type != port::RegistryType::ExpandString))
        return std::nullopt;
    return value->text;
}

class RegistryClassResolver final : public com::ClassResolverBase {
public:
    // The OLECHAR text is copied up to its zero terminator, converted to UTF-8 and looked up as
    // "<ProgID>\Clsid". Any std::exception from the lookup or the conversions ends in false rather
    // than leaving the call.
    bool ClsidFromProgId(LPCOLESTR progId, CLSID* clsid) override {
        try {
            std::u16string wide;
            for (const OLECHAR* p = progId; *p != 0; ++p)
                wide.push_back(static_cast<char16_t>(*p));
            const auto text = DefaultValue(port::Utf16ToUtf8(wide) + "\\Clsid");
            if (!text)
                return false;
            const std::u16string guid = port::Utf8ToUtf16(*text);
            return SUCCEEDED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(guid.c_str()), clsid));
        } catch (const std::exception&) {
            return false;
        }
    }

    // The object is cleared first, so it is null on every failure. A missing or empty module path,
    // or an exception, gives REGDB_E_CLASSNOTREG. A module that cannot be opened, or that has no
    // DllGetClassObject, gives kDllNotFound. Otherwise the module's own result is returned. For
    // example, "C:\x\y.so" is opened as <home>/drive_c/x/y.so.
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) override {
        *object = nullptr;
        GetClassObjectFn entry = nullptr;
        try {
            const auto path = DefaultValue("CLSID\\" + com::GuidToString(clsid) + "\\InprocServer32");
            if (!path || path->empty())
                return REGDB_E_CLASSNOTREG;
            entry = Load(MapPath(*path));
        } catch (const std::exception&) {
            return REGDB_E_CLASSNOTREG;
        }
        if (entry == nullptr)
            return kDllNotFound;
        return entry(clsid, riid, object);
    }

private:
    // A module, once loaded, stays for the life of the process: objects it made may live on.
    GetClassObjectFn Load(const std::string& path) {
        // The lock covers both the map and dlopen. A failed dlopen is not cached, so a later call
        // tries again.
        std::lock_guard guard(lock_);
        auto found = modules_.find(path);
        if (found == modules_.end()) {
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                return nullptr;
            found = modules_.emplace(path, handle).first;
        }
        // The symbol is looked up again on each call; only the handle is cached.
        return reinterpret_cast<GetClassObjectFn>(::dlsym(found->second, "DllGetClassObject"));
    }

    std::mutex lock_;
    std::map<std::string, void*> modules_;
};

}  // namespace

void InstallRegistryClassResolver() {
    // The function-local static is built once, even across threads. Later calls install that same
    // instance again.
    static const com::ClassResolver resolver = std::make_shared<RegistryClassResolver>();
    com::SetClassResolver(resolver);
}

}  // namespace tamsel::posix
