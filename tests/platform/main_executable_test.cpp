#include <process/main_executable.h>

#include <gtest/gtest.h>

#include <filesystem>

TEST(MainExecutable, FolderOfThisProgramEndingInSeparator) {
    const std::string folder = velmoor::process::mainExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_tests"));
}
