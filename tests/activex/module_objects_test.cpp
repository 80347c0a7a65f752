// The module's unload rule counts every object it hands out. The connection object the ODBC
// layer gives the host after opening (as ADO gives its Connection object) lives as long as the
// host holds it, beyond the command that opened it: DllCanUnloadNow says S_FALSE meanwhile,
// or the system would unload the module under the host's reference. The connection is real:
// a SQLite file through Wine's odbc32 and the machine's SQLite ODBC driver.
#include "control/class_factory.h"
#include "platform/com/com_ptr.h"
#include "platform/ports/database.h"
#include "tests/activex/test_container.h"

#include <cstdio>

namespace tamsel::test {
namespace {

TEST(ModuleObjects, TheConnectionObjectAHostHoldsKeepsTheModuleLoaded) {
    ASSERT_EQ(control::CanUnloadNow(), S_OK);
    // The driver runs outside Wine: it takes the machine's own path, and makes the file.
    const std::string database = std::string(TAMSEL_BINARY_DIR) + "/activex-module-objects.sqlite";
    std::remove(("Z:" + database).c_str());
    auto connection = db::OpenConnection(std::string("Driver=") + TAMSEL_SQLITE_ODBC_DRIVER + ";Database=" + database);
    ComPtr<IDispatch> held;  // what the host keeps of ConnectionOpened
    ASSERT_EQ(connection->ComObject()->QueryInterface(IID_IDispatch, held.put_void()), S_OK);
    EXPECT_EQ(control::CanUnloadNow(), S_FALSE);

    connection.reset();  // the command ends: its connection is closed
    EXPECT_EQ(control::CanUnloadNow(), S_FALSE) << "the host still holds the connection object";

    held.reset();
    EXPECT_EQ(control::CanUnloadNow(), S_OK);
    std::remove(("Z:" + database).c_str());
}

}  // namespace
}  // namespace tamsel::test
