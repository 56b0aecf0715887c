// A process ends with a database open however the host ends it: the layer
// alone, the plug-in unloaded or kept loaded, with the host's application
// object or its own. Each ends normally, without a crash.
#include "workbench_fixture.h"

#include <subprocess.h>

#include <algorithm>
#include <string>

namespace velmoor::workbench::test {
namespace {

class ExitWithDatabaseOpen : public WorkbenchTest,
                             public ::testing::WithParamInterface<std::string> {};

TEST_P(ExitWithDatabaseOpen, EndsWithStatusZero) {
    useSqliteAlias(QStringLiteral("A"));
    const auto result = velmoor::testing::runProcess({EXIT_PROBE, GetParam(), VENDRIL_LIBRARY},
                                                     dir_.path().toStdString());
    EXPECT_NE(result.out.find("connected"), std::string::npos) << "the probe opened no database:\n"
                                                               << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Closed while Qt still worked, not torn down under Qt SQL.
    EXPECT_EQ(result.err.find("still in use"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Exit, ExitWithDatabaseOpen,
                         ::testing::Values("core", "plugin-unload", "plugin-keep", "own-keep",
                                           "own-unload"),
                         [](const auto &info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
} // namespace velmoor::workbench::test
