// The plug-in's exports, through the built library as a host loads it.
#include <gtest/gtest.h>

#include <velmoor/plugin.h>

#include <QLibrary>

#include <array>

namespace {

TEST(VendrilExports, AnswerKindAndDisplayStrings) {
    QLibrary library(QStringLiteral(VENDRIL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getType = reinterpret_cast<VelmoorGetTypeFn>(library.resolve("GetType"));
    auto getName = reinterpret_cast<VelmoorGetNameFn>(library.resolve("GetName"));
    ASSERT_TRUE(getType && getName && library.resolve("Execute"));

    EXPECT_EQ(getType(), VELMOOR_TYPE_TOOL);

    std::array<unsigned char, VELMOOR_NAME_BUFFER_SIZE> buffer{};
    buffer.fill(0xAA);
    getName(buffer.data(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&buffer[1]), buffer[0]), " Vendril");
    EXPECT_EQ(buffer[1 + buffer[0]], 0xAA) << "nothing written after the characters";

    getName(buffer.data(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&buffer[1]), buffer[0]), " Vendril ");

    auto before = buffer;
    getName(buffer.data(), 2);
    getName(buffer.data(), 255);
    EXPECT_EQ(buffer, before);
}

} // namespace
