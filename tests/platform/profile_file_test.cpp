#include <profile/profile_file.h>
#include <scratch_folder.h>

#include <gtest/gtest.h>

using velmoor::profile::ProfileFile;
using velmoor::testing::ScratchFolder;

TEST(ProfileFile, KeepsTheWindowsRules) {
    ScratchFolder folder;
    const std::string longValue(5000, 'x');
    const std::string path = folder.write("a.ini", "[Other]\r\n"
                                                   "sf=wrong section\r\n"
                                                   "  [ genres ]  \r\n"
                                                   "  sf  =  Science fiction  \r\n"
                                                   "quoted=\"  In quotes  \"\r\n"
                                                   "single='Apostrophes'\r\n"
                                                   "half=\"open\r\n"
                                                   "SF=written twice\r\n"
                                                   "empty=\r\n"
                                                   "noequals\r\n"
                                                   "=no key\r\n"
                                                   "long=" +
                                                       longValue +
                                                       "\n"
                                                       "[Genres]\n"
                                                       "later=second section of that name\n");
    const ProfileFile file(path);
    EXPECT_EQ(file.keyNames("Genres"), (std::vector<std::string>{"sf", "quoted", "single", "half",
                                                                 "empty", "noequals", "long"}));
    EXPECT_EQ(file.value("GENRES", "Sf"), "Science fiction");
    EXPECT_EQ(file.value("Genres", "quoted"), "  In quotes  ");
    EXPECT_EQ(file.value("Genres", "single"), "Apostrophes");
    EXPECT_EQ(file.value("Genres", "half"), "\"open");
    EXPECT_EQ(file.value("Genres", "empty"), "");
    EXPECT_EQ(file.value("Genres", "later"), "");
    // Long lines are read whole; the value is cut where asked.
    EXPECT_EQ(file.value("Genres", "long", 100000), longValue);
    EXPECT_EQ(file.value("Genres", "long"), std::string(2047, 'x'));
}

TEST(ProfileFile, KeyNamesStopAtTheBufferSize) {
    ScratchFolder folder;
    const ProfileFile file(folder.write("b.ini", "[S]\naaa=1\nbbb=2\nccc=3\n"));
    // 4 bytes per name, one byte kept for the closing zero.
    EXPECT_EQ(file.keyNames("S", 9), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(file.keyNames("S", 11), (std::vector<std::string>{"aaa", "bbb", "c"}));
}

TEST(ProfileFile, MissingFileIsEmpty) {
    const ProfileFile file("/nonexistent/velmoor/none.ini");
    EXPECT_TRUE(file.keyNames("Genres").empty());
    EXPECT_EQ(file.value("Genres", "sf"), "");
}
