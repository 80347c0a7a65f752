// The package's registration rows are the module's registration table: installer/registration.wxi
// is what the table makes of itself now.
#include "installer/registration/registration_fragment.h"
#include "tests/installer/installer_machine.h"

#include <gtest/gtest.h>

namespace tamsel::test {
namespace {

TEST(RegistrationFragment, IsTheRegistrationTable) {
    const std::string committed = ReadFileBytes(FromUnix(std::string(TAMSEL_SOURCE_DIR) + "/installer/registration.wxi"));
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(committed, installer::RegistrationFragment())
        << "the registration table changed; make the package's rows anew:\n"
           "  wine build-windows/bin/tamsel_registration_fragment.exe > installer/registration.wxi";
}

}  // namespace
}  // namespace tamsel::test
