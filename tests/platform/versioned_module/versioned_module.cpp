// A module with nothing in it but one function and the module version object, linked the way
// a release links: unused sections collected, symbols stripped later by the test.
extern "C" __attribute__((visibility("default"))) int TamselVersionedModuleAnswer() { return 42; }
