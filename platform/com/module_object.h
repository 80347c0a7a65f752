// Objects a module hands out besides its controls (font objects, enumerators, type
// information, the connection object a host is given): each counts while it lives, so that
// DllCanUnloadNow keeps the module loaded under it. The count belongs to the module that
// links this code, never to the process.
#pragma once

namespace tamsel::com {

class ModuleObject {
public:
    ModuleObject() { Add(); }
    ModuleObject(const ModuleObject&) { Add(); }
    ModuleObject& operator=(const ModuleObject&) = default;
    ~ModuleObject() { Remove(); }
    // The module's objects alive now.
    static long Live();

private:
    static void Add();
    static void Remove();
};

}  // namespace tamsel::com
