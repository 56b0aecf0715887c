#include <profile/profile_file.h>
#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using velmoor::profile::ProfileEntry;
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
    EXPECT_EQ(file.error(), "");
    EXPECT_TRUE(file.keyNames("Genres").empty());
    EXPECT_EQ(file.value("Genres", "sf"), "");
}

TEST(ProfileFile, CommentsRepeatsAndWholeSections) {
    const ProfileFile file = ProfileFile::fromText("\xEF\xBB\xBF[First]\n"
                                                   "; a comment\n"
                                                   "  ;indented comment=not a key\n"
                                                   "b=2;not a comment\n"
                                                   "a=1\n"
                                                   "B=second b\n"
                                                   "[second]\n"
                                                   "x=1\n"
                                                   "[FIRST]\n"
                                                   "c=repeated section\n"
                                                   ";[Hidden]\n");
    EXPECT_EQ(file.sectionNames(), (std::vector<std::string>{"First", "second"}));
    const std::vector<ProfileEntry> entries = file.entries("first");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "b");
    EXPECT_EQ(entries[0].value, "2;not a comment");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(file.value("First", "c"), "");
    EXPECT_TRUE(file.entries("Hidden").empty());
}

// Files that are not small regular files are refused without being read, and
// the refusal names the file; a missing file is simply empty.
TEST(ProfileFile, OnlySmallRegularFilesAreRead) {
    ScratchFolder folder;
    const std::string fifo = folder.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder.write("huge.ini", "[Genres]\nsf=Science fiction\n");
    ASSERT_EQ(::truncate(huge.c_str(), 16 * 1024 * 1024 + 1), 0); // sparse: no disk used
    const std::string limit = folder.write("limit.ini", "[Genres]\nsf=Science fiction\n");
    ASSERT_EQ(::truncate(limit.c_str(), 16 * 1024 * 1024), 0);

    struct Case {
        std::string path;
        const char *reason; // nullptr: read
    };
    const Case cases[] = {
        {fifo, "is not a regular file"},
        {folder.path().string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is larger than 16 MB"},
        {limit, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ProfileFile file(c.path);
        if (!c.reason) {
            EXPECT_EQ(file.error(), "");
            EXPECT_EQ(file.value("Genres", "sf"), "Science fiction");
            continue;
        }
        EXPECT_NE(file.error().find(c.path), std::string::npos) << file.error();
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << file.error();
        EXPECT_TRUE(file.sectionNames().empty());
    }
    EXPECT_EQ(ProfileFile(folder.file("missing.ini")).error(), "");
}
