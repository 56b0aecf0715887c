#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::string_literals;

namespace fs = std::filesystem;
using velmoor::testing::base64;
using velmoor::testing::fb2;
using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::kJpegBytes;
using velmoor::testing::ScratchFolder;

namespace {

std::string binary(std::string_view id, std::string_view type, std::string_view text) {
    return "<binary id=\"" + std::string(id) + "\" content-type=\"" + std::string(type) + "\">" +
           std::string(text) + "</binary>";
}

std::string coverpage(std::string_view attribute, std::string_view link) {
    return "<title-info><coverpage><image " + std::string(attribute) + "=\"" + std::string(link) +
           "\"/></coverpage></title-info><publish-info/>";
}

class Fb2Pictures : public ::testing::Test {
protected:
    ImportOutcome import(const std::string &document) {
        return ImportPlugin::carvolo().import(folder.write("book.fb2", document));
    }
    std::string line(std::string_view key, std::string_view file) const {
        return std::string(key) + "=" + folder.file(file);
    }

    ScratchFolder folder; // also the plug-ins' temporary folder
};

} // namespace

TEST_F(Fb2Pictures, CoverAndFaceFilesHoldTheDecodedBytes) {
    const std::string face = "face bytes \x00\xFF"s;
    const ImportOutcome out =
        import(fb2(coverpage("xlink:href", "#Cover.JPG"),
                   "<body><image xlink:href='#f'/><section><image xlink:href='#c'/></section>"
                   "</body><body><image xlink:href='#f'/></body>" +
                       binary("cover.jpg", "IMAGE/JPEG", base64(kJpegBytes)) +
                       binary("f", "image/jpeg", base64(face))));
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{line("cover", "cover.jpg"), line("face", "face.jpg")}));
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")), kJpegBytes);
    EXPECT_EQ(ScratchFolder::read(folder.file("face.jpg")), face);
}

TEST_F(Fb2Pictures, PicturesThatAreNotWritten) {
    struct Case {
        const char *name;
        std::string document;
    };
    const std::string jpeg = binary("c", "image/jpeg", base64(kJpegBytes));
    const Case cases[] = {
        {"l:href instead of xlink:href", fb2(coverpage("l:href", "#c"), jpeg)},
        {"link without #", fb2(coverpage("xlink:href", "c"), jpeg)},
        {"PNG picture", fb2(coverpage("xlink:href", "#c"), binary("c", "image/png", "iVBO"))},
        {"no picture of that id", fb2(coverpage("xlink:href", "#other"), jpeg)},
        {"coverpage without image", fb2("<title-info><coverpage/></title-info><publish-info/>")},
        {"Base64 of a wrong length",
         fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", "QUJDR"))},
        {"outside the Base64 alphabet",
         fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", "QU*D"))},
        {"image not at the start of the body",
         fb2("<publish-info/>", "<body><section><image xlink:href='#c'/></section></body>" + jpeg)},
    };
    for (const Case &c : cases) {
        const ImportOutcome out = import(c.document);
        EXPECT_EQ(out.status, 0) << c.name;
        EXPECT_TRUE(out.lines.empty()) << c.name;
        EXPECT_FALSE(fs::exists(folder.file("cover.jpg"))) << c.name;
        EXPECT_FALSE(fs::exists(folder.file("face.jpg"))) << c.name;
    }
}

TEST_F(Fb2Pictures, EveryMatchingPictureIsWrittenInTurn) {
    const ImportOutcome out = import(
        fb2(coverpage("xlink:href", "#c"),
            binary("c", "image/jpeg", base64("first")) + binary("x", "image/jpeg", "") +
                binary("C", "image/jpeg", base64("second")) + binary("c", "image/jpeg", "")));
    EXPECT_EQ(out.lines, std::vector<std::string>(3, line("cover", "cover.jpg")));
    // The last one written stays: an empty text gives an empty file.
    EXPECT_TRUE(fs::exists(folder.file("cover.jpg")));
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")), "");
}

TEST_F(Fb2Pictures, APlantedLinkIsReplacedNotFollowed) {
    const std::string victim = folder.write("victim", "keep me");
    fs::create_symlink(victim, folder.file("cover.jpg"));
    const ImportOutcome out =
        import(fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", base64(kJpegBytes))));
    EXPECT_EQ(out.lines, std::vector<std::string>{line("cover", "cover.jpg")});
    EXPECT_EQ(ScratchFolder::read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder.file("cover.jpg")));
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")), kJpegBytes);
}

TEST_F(Fb2Pictures, UnwritableFileGivesNoLineAndTheWalkGoesOn) {
    fs::create_directory(folder.file("cover.jpg"));
    const ImportOutcome out = import(
        fb2(coverpage("xlink:href", "#c") + "", "<body><image xlink:href='#c'/></body>" +
                                                    binary("c", "image/jpeg", base64(kJpegBytes))));
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.lines, std::vector<std::string>{line("face", "face.jpg")});
}

TEST_F(Fb2Pictures, ATemporaryFolderWithABlankIsQuoted) {
    const fs::path spaced = folder.path() / "my temp";
    fs::create_directory(spaced);
    ::setenv("TMPDIR", spaced.c_str(), 1);
    const ImportOutcome out =
        import(fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", base64(kJpegBytes))));
    EXPECT_EQ(out.resultText, "\"cover=" + (spaced / "cover.jpg").string() + "\"");
    EXPECT_EQ(ScratchFolder::read(spaced / "cover.jpg"), kJpegBytes);
}

// A picture far larger than the pieces it is decoded and written in, and the
// same picture spoilt near its end: whole, or no file and nothing left over.
TEST_F(Fb2Pictures, LargePictureWholeOrNotAtAll) {
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7919 >> 3);
    const std::string text = base64(bytes);
    ImportOutcome out = import(fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", text)));
    EXPECT_EQ(out.lines, std::vector<std::string>{line("cover", "cover.jpg")});
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")), bytes);

    fs::remove(folder.file("cover.jpg"));
    std::string spoilt = text;
    spoilt[spoilt.size() - 10] = '*';
    out = import(fb2(coverpage("xlink:href", "#c"), binary("c", "image/jpeg", spoilt)));
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(out.lines.empty());
    // Only the book itself is in the folder: no picture, no half-written file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}
