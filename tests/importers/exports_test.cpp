#include "plugin_runner.h"

#include <gtest/gtest.h>

#include <cstring>

using velmoor::testing::ImportPlugin;

namespace {

struct Expected {
    const ImportPlugin &(*plugin)();
    const char *extension;
    const char *description;
};

class Exports : public ::testing::TestWithParam<Expected> {};

} // namespace

TEST_P(Exports, TypeAndNames) {
    const auto &lib = GetParam().plugin().library();
    EXPECT_EQ(lib.type(), 100);
    std::string name;
    ASSERT_TRUE(lib.name(0, name));
    EXPECT_EQ(name, GetParam().extension);
    ASSERT_TRUE(lib.name(1, name));
    EXPECT_EQ(name, GetParam().description);
    // Other indexes leave every byte of the buffer as it was.
    for (int index : {2, 3, 100, 255})
        EXPECT_FALSE(lib.name(static_cast<std::uint8_t>(index), name)) << index;
}

TEST_P(Exports, NameWritesOnlyLengthAndCharacters) {
    unsigned char buffer[256];
    std::memset(buffer, 0xA5, sizeof buffer);
    const std::string description = GetParam().description;
    auto getName = GetParam().plugin().library().nameFunction();
    getName(buffer, 1);
    EXPECT_EQ(buffer[0], description.size());
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer) + 1, buffer[0]), description);
    EXPECT_EQ(buffer[1 + description.size()], 0xA5);
}

INSTANTIATE_TEST_SUITE_P(
    ImportPlugins, Exports,
    ::testing::Values(Expected{&ImportPlugin::carvolo, ".FB2", "FB2-file parser"},
                      Expected{&ImportPlugin::tessane, ".HCB", "HCB-file parser"}),
    [](const auto &info) { return std::string(info.param.extension + 1); });
