// Shipped in the test packages as TamselCheck.exe while the setup check program is not part of
// the build: a console program of its name, so the package's check component, file and
// Start-menu shortcut are exercised.
#include <cstdio>

int main() {
    std::printf("TamselCheck stand-in\n");
    return 0;
}
