// Which of the standard interfaces of an ActiveX control an object lacks, for a test that
// fails to host a control to say why.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <string>
#include <utility>

namespace tamsel::test {

// The names of the interfaces a container needs to host a windowed control in place, of those
// object does not answer, separated by ", "; empty when it answers all.
inline std::string MissingOleInterfaces(IUnknown* object) {
    const std::pair<const IID*, const char*> needed[] = {
        {&IID_IOleObject, "IOleObject"},
        {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
        {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
        {&IID_IViewObject2, "IViewObject2"},
    };
    std::string missing;
    for (const auto& [iid, name] : needed) {
        IUnknown* answer = nullptr;
        if (object == nullptr || FAILED(object->QueryInterface(*iid, reinterpret_cast<void**>(&answer)))) {
            missing += missing.empty() ? "" : ", ";
            missing += name;
        } else {
            answer->Release();
        }
    }
    return missing;
}

}  // namespace tamsel::test
