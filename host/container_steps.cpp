/*
 * Runs the container steps against the add-in module beside the program: register and unregister
 * call the module's own registration exports, while property creates the control by its ProgID,
 * connects a printing event sink and reads, or writes and then reads, one property through
 * IDispatch. Each step first creates the home folder and sets it as the platform's home. Bad
 * arguments throw std::invalid_argument, load and COM failures throw, and a failed registration
 * export is printed and yields 1.
 */
#include "host/container_steps.h"

#include "control/plovana_v2_ids.h"
#include "host/container_sink.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/text.h"
#include "platform/posix/registry_class_resolver.h"
#include "platform/posix/system.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <dlfcn.h>

namespace tamsel::host {
namespace {

std::string StatusText(HRESULT hr) {
    char text[16];
    // Eight hex digits, e.g. E_NOINTERFACE as 0x80004002; the 16-byte buffer holds those 10
    // characters and the terminator.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

void UseHome(const HostOptions& options) {
    // create_directories does nothing for a folder that already exists, so a step can run again on
    // the same home.
    std::filesystem::create_directories(options.home);
    posix::SetHome(options.home.string());
}

// Loads the module beside the program and runs one of its registration exports.
int RunRegistration(const HostOptions& options, const char* exportName, const char* done, std::ostream& out) {
    UseHome(options);
    const std::string path = (options.programFolder / "Tamsel.ocx").string();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw std::runtime_error("Cannot load the add-in module " + path + ": " + ::dlerror());
    // The module stays loaded until the process ends, as the registration may have left objects.
    using RegisterFn = HRESULT (*)();
    const auto entry = reinterpret_cast<RegisterFn>(::dlsym(module, exportName));
    if (entry == nullptr)
        throw std::runtime_error(std::string("The module exports no ") + exportName);
    const HRESULT hr = entry();
    if (FAILED(hr)) {
        // What the module left as error information says what failed, as regsvr32 would show it.
        com::ComPtr<IErrorInfo> info;
        com::UniqueBstr description;
        std::string reason;
        // GetErrorInfo gives S_FALSE when the module left no error object, so only S_OK with a
        // description adds a reason, as in "DllRegisterServer failed: 0x80004005: text".
        if (GetErrorInfo(0, info.put()) == S_OK && info && SUCCEEDED(info->GetDescription(description.put())))
            reason = description.Utf8();
        out << exportName << " failed: " << StatusText(hr) << (reason.empty() ? "" : ": " + reason) << '\n';
        return 1;
    }
    out << done << ' ' << path << '\n';
    return 0;
}

std::u16string Wide(const std::string& text) { return port::Utf8ToUtf16(text); }

std::string Describe(const VARIANT& value) {
    switch (value.vt) {
    case VT_BOOL:
        // Any nonzero boolVal counts as true, not only VARIANT_TRUE.
        return value.boolVal == VARIANT_FALSE ? "false" : "true";
    case VT_I2:
        return std::to_string(value.iVal);
    case VT_I4:
    case VT_INT:
        return std::to_string(value.lVal);
    case VT_UI4:
    case VT_UINT:
        // The unsigned types share lVal's storage, so the cast prints 0xFFFFFFFF as 4294967295
        // rather than -1.
        return std::to_string(static_cast<std::uint32_t>(value.lVal));
    case VT_BSTR:
        return com::Utf8FromBstr(value.bstrVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return "(object)";
    case VT_EMPTY:
        return "(empty)";
    default:
        // Other types print by their VARTYPE number, e.g. VT_R8 as "(type 5)".
        return "(type " + std::to_string(value.vt) + ")";
    }
}

// Fails with the dispatch status and the control's error description where it gave one.
void CheckInvoke(HRESULT hr, EXCEPINFO& exception, const std::string& what) {
    if (SUCCEEDED(hr))
        return;
    std::string message = what + " failed: " + StatusText(hr);
    if (exception.bstrDescription != nullptr)
        message += " " + com::Utf8FromBstr(exception.bstrDescription);
    // The strings Invoke may have filled are freed before throwing; SysFreeString accepts null, so
    // unfilled fields need no check.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    throw com::ComError(hr, message);
}

// A container that knows only the ProgID: creates the control through the registration,
// listens to its events and gets (and puts) one property by name through IDispatch.
int RunProperty(const HostOptions& options, const std::vector<std::string>& words, std::ostream& out) {
    // words[0] is the step name, so NAME is words[1] and VALUE words[2]: two words read the
    // property, three write and then read it.
    if (words.size() < 2 || words.size() > 3)
        throw std::invalid_argument("step 'property' needs NAME and an optional VALUE");
    UseHome(options);
    posix::InstallRegistryClassResolver();

    CLSID clsid{};
    const std::u16string progId = Wide(kQuirletProgId);
    com::ThrowIfFailed(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid),
                       std::string("The class ") + kQuirletProgId + " is not registered");
    // Declared outside the inner block so the sink outlives the control and connection point
    // released at that block's end.
    PrintingEventSink sink(DIID_IQuirlet_V2Events, out);
    {
        com::ComPtr<IDispatch> control;
        com::ThrowIfFailed(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.put_void()),
                           "The control cannot be created");
        com::ComPtr<IConnectionPointContainer> points;
        com::ThrowIfFailed(control.As(IID_IConnectionPointContainer, points), "The control has no events");
        com::ComPtr<IConnectionPoint> point;
        com::ThrowIfFailed(points->FindConnectionPoint(DIID_IQuirlet_V2Events, point.put()), "No event point");
        DWORD cookie = 0;
        com::ThrowIfFailed(point->Advise(&sink, &cookie), "The event sink cannot connect");

        std::u16string name = Wide(words[1]);
        // GetIDsOfNames takes an array of wide names; the pointer is into name's buffer, which
        // must outlive the call.
        LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data())};
        DISPID dispid = DISPID_UNKNOWN;
        com::ThrowIfFailed(control->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), "No property " + words[1]);

        if (words.size() == 3) {
            VARIANT argument;
            VariantInit(&argument);
            argument.vt = VT_BSTR;
            com::UniqueBstr text = com::UniqueBstr::FromUtf8(words[2]);
            argument.bstrVal = text.get();
            DISPID named = DISPID_PROPERTYPUT;
            // A property put needs its one argument named DISPID_PROPERTYPUT: arguments, named
            // ids, one argument, one named. argument only borrows text's string and is not
            // cleared.
            DISPPARAMS params{&argument, &named, 1, 1};
            EXCEPINFO exception{};
            UINT argError = 0;
            CheckInvoke(control->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &exception,
                                        &argError),
                        exception, "put " + words[1]);
            out << words[1] << " := " << words[2] << '\n';
        }
        VARIANT value;
        VariantInit(&value);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXCEPINFO exception{};
        // The get also runs after a put, so the printed value is what the control kept, which may
        // differ from VALUE.
        CheckInvoke(control->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, &exception, nullptr),
                    exception, "get " + words[1]);
        out << words[1] << " = " << Describe(value) << '\n';
        // Frees whatever the get returned, such as a BSTR or an object reference.
        VariantClear(&value);
        // The control is released with the sink still connected: the form's destruction is heard.
    }
    return 0;
}

}  // namespace

bool IsContainerStep(const std::string& word) {
    // Matches exactly the words RunContainerStep dispatches on, so a word accepted here never
    // reaches its "unknown step" throw.
    return word == "register" || word == "unregister" || word == "property";
}

int RunContainerStep(const HostOptions& options, const std::vector<std::string>& words, std::ostream& out) {
    const std::string& step = words.at(0);
    if (step == "register" || step == "unregister") {
        if (words.size() != 1)
            throw std::invalid_argument("step '" + step + "' takes no arguments");
        return step == "register" ? RunRegistration(options, "DllRegisterServer", "registered", out)
                                  : RunRegistration(options, "DllUnregisterServer", "unregistered", out);
    }
    if (step == "property")
        return RunProperty(options, words, out);
    throw std::invalid_argument("unknown step '" + step + "'");
}

}  // namespace tamsel::host
