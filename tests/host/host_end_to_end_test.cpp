#include "subprocess.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using velmoor::testing::ProcessResult;
using velmoor::testing::runProcess;
using velmoor::testing::ScratchFolder;

namespace {

class HostEndToEnd : public ::testing::Test {
protected:
    HostEndToEnd() { ::setenv("VELMOOR_CODEPAGE", "CP1251", 1); }

    ProcessResult host(std::vector<std::string> args, const std::string &program = PLUGIN_HOST) {
        args.insert(args.begin(), program);
        const fs::path output = folder.path() / "output";
        fs::create_directories(output);
        return runProcess(args, output.string());
    }

    ScratchFolder folder; // also the plug-ins' temporary folder
};

const std::string kGenreBook =
    "<?xml version='1.0' encoding='UTF-8'?><FictionBook><description><title-info>"
    "<genre>sf</genre><genre>mine</genre><genre>adventure</genre></title-info><publish-info/>"
    "</description></FictionBook>";

} // namespace

TEST_F(HostEndToEnd, Info) {
    const ProcessResult r = host({"info", CARVOLO_LIBRARY});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "type: 100\nname 0: \".FB2\"\nname 1: \"FB2-file parser\"\n");
    EXPECT_EQ(host({"info", TESSANE_LIBRARY}).out,
              "type: 100\nname 0: \".HCB\"\nname 1: \"HCB-file parser\"\n");
}

TEST_F(HostEndToEnd, SampleBooks) {
    const ProcessResult fb2 =
        host({"import", CARVOLO_LIBRARY, SAMPLES_DIR "/northern-wind.cp1251.fb2"});
    EXPECT_EQ(fb2.exitCode, 0) << fb2.err;
    EXPECT_EQ(fb2.out.substr(0, 10), "status: 0\n");
    for (const std::string &line : std::vector<std::string>{
             "genre=Fantasy", "author= Воронцова Ирина Петровна", "translator= Лебедева Анна",
             "LitSerie1=Хроники перевала", "Part1=2", "book-name='Северный ветер'",
             "annotation=Три путника идут через перевал, где ветер поёт на забытом языке.<br><br>"
             "Повесть о дружбе, снеге и «старых картах».",
             "cover=" + folder.file("cover.jpg"), "publisher=Издательство «Липа»"})
        EXPECT_NE(fb2.out.find("\n" + line + "\n"), std::string::npos) << line;
    EXPECT_TRUE(fb2.out.ends_with("\nface=" + folder.file("face.jpg") + "\n"));
    EXPECT_EQ(ScratchFolder::read(folder.file("cover.jpg")).substr(0, 2), "\xFF\xD8");

    const ProcessResult utf8 =
        host({"import", CARVOLO_LIBRARY, SAMPLES_DIR "/lighthouse-cat.utf8.fb2"});
    EXPECT_NE(utf8.out.find("\nbook-name='The Lighthouse Keeper''s Cat'\n"), std::string::npos);
    EXPECT_NE(utf8.out.find("caf? by the pier"), std::string::npos); // no é in windows-1251

    const ProcessResult hcb = host({"import", TESSANE_LIBRARY, SAMPLES_DIR "/harbour-tales.hcb"});
    EXPECT_EQ(hcb.exitCode, 0);
    for (const std::string &line :
         std::vector<std::string>{"MainAuthor= Воронцова Ирина", "Serie=Морская библиотека",
                                  "Volumes=3", "Unit2-title=Маяк на краю", "LitSerie2=Огни",
                                  "OriginLanguage3=en", "cover=" + folder.file("cover.jpg")})
        EXPECT_NE(hcb.out.find("\n" + line + "\n"), std::string::npos) << line;
}

TEST_F(HostEndToEnd, RawTextAndFailures) {
    const std::string book = folder.write("b.fb2", "<FictionBook><description><title-info>"
                                                   "<lang>ru</lang><date>1 2</date></title-info>"
                                                   "<publish-info/></description></FictionBook>");
    const ProcessResult raw = host({"import", CARVOLO_LIBRARY, book, "--raw"});
    EXPECT_EQ(raw.out, "lang=ru,\"date1=1 2\"");

    const ProcessResult missing =
        host({"import", CARVOLO_LIBRARY, folder.file("none.fb2"), "--error-max", "10"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "status: -1\nerror: Error open\n");

    const ProcessResult shown = host({"import", TESSANE_LIBRARY, book, "--show-errors"});
    EXPECT_EQ(shown.out, "status: -2\n");
    EXPECT_EQ(shown.err, "Error: File is not HCB-file\n");
}

// Carvolo reads plugins/carvolo.ini beside the host's executable, so a host
// copied into a folder of its own gets that folder's genre table.
TEST_F(HostEndToEnd, GenreTableBesideTheHost) {
    const fs::path bin = folder.path() / "bin";
    fs::create_directories(bin / "plugins");
    fs::copy_file(PLUGIN_HOST, bin / "plugin-host");
    const std::string book = folder.write("g.fb2", kGenreBook);
    const std::string copiedHost = (bin / "plugin-host").string();

    EXPECT_EQ(host({"import", CARVOLO_LIBRARY, book}, copiedHost).out, "status: 0\n");

    folder.write("bin/plugins/carvolo.ini", "[genres]\r\nMINE = \"My own\" \r\nadventure=\r\n"
                                            "sf=Science fiction\r\n");
    EXPECT_EQ(host({"import", CARVOLO_LIBRARY, book}, copiedHost).out,
              "status: 0\ngenre=Science fiction\ngenre=My own\n");
}
