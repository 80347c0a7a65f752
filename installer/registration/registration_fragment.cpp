#include "installer/registration/registration_fragment.h"

#include "control/plovana_v2_ids.h"
#include "control/quirlet_description.h"
#include "control/server_registration.h"
#include "platform/com/com_ptr.h"

#include <set>
#include <string_view>

namespace tamsel::installer {
namespace {

// The module's path as the table is asked for it; in the package it becomes the installed
// file's path ([#TamselOcx]).
constexpr std::string_view kModule = "C:\\TamselModuleFolder\\Tamsel.ocx";

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Literal text in a formatted column: brackets escaped, a leading '#' doubled (it would
// otherwise mark a number or an expandable string).
std::string Formatted(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '[')
            out += "[\\[]";
        else if (c == ']')
            out += "[\\]]";
        else
            out += c;
    }
    return !out.empty() && out[0] == '#' ? "#" + out : out;
}

std::string Xml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A value's data in the package: the module's path becomes the installed file's.
std::string PackageData(const control::RegistryStep& step) {
    // The server's path is the one value registration writes in its short form when the path
    // holds a blank; the package's action works that form out (TAMSELSERVERPATH).
    const std::string_view server = "\\InprocServer32";
    if (step.name.empty() && step.key.size() > server.size() &&
        step.key.compare(step.key.size() - server.size(), server.size(), server) == 0)
        return "[TAMSELSERVERPATH]";
    return Replaced(Formatted(step.data), kModule, "[#TamselOcx]");
}

}  // namespace

std::string RegistrationFragment() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- The module's registration, made from its registration table by the program\n"
        "     tamsel_registration_fragment (build-windows/bin/tamsel_registration_fragment.exe);\n"
        "     the installer suite holds this file against the table. Do not edit by hand. -->\n"
        "<Include>\n"
        "  <!-- The type library and its interfaces: registered by Windows Installer's type-library\n"
        "       registration (the TypeLib table make-package adds), as DllRegisterServer has the\n"
        "       system register it. Version: major * 256 + minor. -->\n";
    text += "  <?define TypeLibraryId = \"" + com::GuidToString(LIBID_Plovana_v2) + "\" ?>\n";
    text += "  <?define TypeLibraryLanguage = \"" + std::to_string(control::kLibraryLcid) + "\" ?>\n";
    text += "  <?define TypeLibraryVersion = \"" +
            std::to_string(control::kLibraryMajor * 256 + control::kLibraryMinor) + "\" ?>\n";
    text += "  <!-- The class: what DllRegisterServer writes after the type library, in its order. -->\n";
    for (const control::RegistryStep& step : control::ClassSteps(std::string(kModule))) {
        text += "  <RegistryValue Root=\"HKCR\" Key=\"" + Xml(step.key) + "\"";
        if (step.isKey) {
            // An empty key: created at installation, deleted with the package.
            text += " Name=\"*\" Value=\"\"";
        } else {
            if (!step.name.empty())
                text += " Name=\"" + Xml(step.name) + "\"";
            text += " Value=\"" + Xml(PackageData(step)) + "\"";
        }
        text += " Type=\"string\"/>\n";
    }
    text += "  <!-- What DllUnregisterServer deletes of the class, deleted when the package is removed. -->\n";
    std::set<std::string> seen;
    for (const std::string& key : control::ClassKeys()) {
        if (seen.insert(key).second)
            text += "  <RegistryValue Root=\"HKCR\" Key=\"" + Xml(key) + "\" Name=\"-\" Value=\"\" Type=\"string\"/>\n";
    }
    text += "</Include>\n";
    return text;
}

}  // namespace tamsel::installer
