#include <scratch_folder.h>
#include <tempfile/file_replace.h>
#include <tempfile/temp_folder.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using velmoor::tempfile::FileReplacement;
using velmoor::tempfile::replaceFile;
using velmoor::tempfile::temporaryFolder;
using velmoor::testing::ScratchFolder;

TEST(TemporaryFolder, IsTmpdirWithOneSeparator) {
    ScratchFolder folder;
    EXPECT_EQ(temporaryFolder(), folder.path().string() + "/");
    ::setenv("TMPDIR", (folder.path().string() + "//").c_str(), 1);
    EXPECT_EQ(temporaryFolder(), folder.path().string() + "/");
    ::setenv("TMPDIR", (folder.path() / "missing").c_str(), 1);
    EXPECT_EQ(temporaryFolder(), "");
}

TEST(ReplaceFile, WritesExactBytesAndReplaces) {
    ScratchFolder folder;
    const std::string target = folder.file("cover.jpg");
    const std::string bytes("\xFF\xD8\x00\r\n\x1A\xFF\xD9", 8);
    folder.write("cover.jpg", "old content that is longer");
    ASSERT_TRUE(replaceFile(target, bytes));
    EXPECT_EQ(ScratchFolder::read(target), bytes);
    ASSERT_TRUE(replaceFile(target, ""));
    EXPECT_EQ(ScratchFolder::read(target), "");
    // Nothing is left behind beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(ReplaceFile, APlantedLinkIsReplacedNotFollowed) {
    ScratchFolder folder;
    const std::string victim = folder.write("victim.txt", "precious");
    fs::create_symlink(victim, folder.file("cover.jpg"));
    ASSERT_TRUE(replaceFile(folder.file("cover.jpg"), "picture"));
    EXPECT_EQ(ScratchFolder::read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(folder.file("cover.jpg")));
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")), "picture");
}

TEST(ReplaceFile, FailsCleanlyWhereNothingCanBeWritten) {
    ScratchFolder folder;
    EXPECT_FALSE(replaceFile(folder.file("missing/cover.jpg"), "x"));
    fs::create_directory(folder.file("cover.jpg")); // a folder cannot be replaced by a file
    EXPECT_FALSE(replaceFile(folder.file("cover.jpg"), "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(ReplaceFile, InPiecesOnlyWhenCommitted) {
    ScratchFolder folder;
    const std::string target = folder.write("cover.jpg", "old");
    {
        FileReplacement file(target);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.write("new "));
        EXPECT_TRUE(file.write("content"));
        // Given up: the old file stays and nothing is left beside it.
    }
    EXPECT_EQ(ScratchFolder::read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    FileReplacement file(target);
    EXPECT_TRUE(file.write("new "));
    EXPECT_TRUE(file.write("content"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(ScratchFolder::read(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}
