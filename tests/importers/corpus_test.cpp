// Real FB2 books written by other people, read from the shared corpus folder
// when it is there.
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::ScratchFolder;

namespace {

bool hasLine(const ImportOutcome &out, const std::string &line) {
    return std::find(out.lines.begin(), out.lines.end(), line) != out.lines.end();
}

} // namespace

TEST(Fb2Corpus, RealBooksReadWithoutFailure) {
    const fs::path corpus = FB2_CORPUS_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no FB2 corpus at " << corpus;
    int books = 0;
    for (const auto &entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".fb2")
            continue;
        ++books;
        ScratchFolder folder;
        const ImportOutcome out = ImportPlugin::carvolo().import(entry.path().string());
        EXPECT_EQ(out.status, 0) << entry.path();
        for (const std::string &line : out.lines)
            EXPECT_NE(line.find('='), std::string::npos) << entry.path() << ": " << line;
        // A face line always names a JPEG written from the book.
        if (hasLine(out, "face=" + folder.file("face.jpg"))) {
            EXPECT_EQ(ScratchFolder::read(folder.file("face.jpg")).substr(0, 2), "\xFF\xD8");
        }
    }
    EXPECT_GT(books, 0);
}

TEST(Fb2Corpus, DemoBookLines) {
    const fs::path book = fs::path(FB2_CORPUS_DIR) / "01_grobov_war-and-peace_example.fb2";
    if (!fs::exists(book))
        GTEST_SKIP() << "no " << book;
    ScratchFolder folder;
    const ImportOutcome out = ImportPlugin::carvolo().import(book.string());
    ASSERT_EQ(out.status, 0);
    // The body starts with a picture declared as JPEG; the cover is the second binary.
    EXPECT_TRUE(hasLine(out, "face=" + folder.file("face.jpg")));
    EXPECT_TRUE(hasLine(out, "cover=" + folder.file("cover.jpg")));
    EXPECT_TRUE(hasLine(out, "date1=1863-1869"));
    EXPECT_TRUE(hasLine(out, "year=1957"));
    EXPECT_EQ(out.lines.back(), "face=" + folder.file("face.jpg"));
}
