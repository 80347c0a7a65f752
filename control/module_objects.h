// Objects of the module other than the control itself (font objects, enumerators): each
// counts while it lives, so that the module is not unloaded under it.
#pragma once

#include <atomic>

namespace tamsel::control {

class ModuleObject {
public:
    ModuleObject() { ++Counter(); }
    ModuleObject(const ModuleObject&) { ++Counter(); }
    ModuleObject& operator=(const ModuleObject&) = default;
    ~ModuleObject() { --Counter(); }
    static long Live() { return Counter(); }

private:
    static std::atomic<long>& Counter() {
        static std::atomic<long> count{0};
        return count;
    }
};

}  // namespace tamsel::control
