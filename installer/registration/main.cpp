// Prints installer/registration.wxi anew from the module's registration table:
//   wine build-windows/bin/tamsel_registration_fragment.exe > installer/registration.wxi
#include "installer/registration/registration_fragment.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

int main() {
    // Line ends as in the repository, whatever the console does with text.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string text = tamsel::installer::RegistrationFragment();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
