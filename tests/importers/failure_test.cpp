#include "documents.h"
#include "plugin_runner.h"

#include <scratch_folder.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using velmoor::testing::ImportOutcome;
using velmoor::testing::ImportPlugin;
using velmoor::testing::kUntouched;
using velmoor::testing::ScratchFolder;

namespace {

struct Format {
    const ImportPlugin &(*plugin)();
    const char *root;
    const char *wrongRootText;
};

const Format kFormats[] = {
    {&ImportPlugin::carvolo, "FictionBook", "File is not FB2-file"},
    {&ImportPlugin::tessane, "RiviVuredizoziBook", "File is not HCB-file"},
};

struct Case {
    const char *name;
    std::optional<std::string> content; // nullopt: the file does not exist
    int status;
};

// Content may name the format's root as ROOT.
std::vector<Case> cases(const Format &f) {
    const std::string root = f.root;
    std::string lower = root, upper = root;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(c));
    for (char &c : upper)
        c = static_cast<char>(std::toupper(c));
    return {
        {"missing file", std::nullopt, -1},
        {"empty file", "", -1},
        {"text without elements", "This is not XML at all.\n", -1},
        {"element never closed", "<" + root + "><a>", -1},
        {"closed by another name", "<" + root + "></Other>", -1},
        {"two top-level elements", "<" + root + "/><" + root + "/>", -1},
        {"UCS-4", std::string("\0\0\0<\0\0\0a\0\0\0>", 12), -1},
        {"XHTML page", "<?xml version='1.0'?><html><body><p>hi</p></body></html>", -2},
        {"prefixed root", "<x:" + root + " xmlns:x='urn:x'/>", -2},
        {"lower-case root", "<" + lower + "/>", 0},
        {"upper-case root", "<" + upper + "><unknown>x</unknown></" + upper + ">", 0},
    };
}

bool untouched(const ImportOutcome &out, std::size_t from = 0) {
    for (std::size_t i = from; i < out.errorText.size(); ++i)
        if (out.errorText[i] != kUntouched)
            return false;
    return true;
}

} // namespace

TEST(ImportFailures, BothPathsReportedEitherWay) {
    for (const Format &f : kFormats) {
        for (const Case &c : cases(f)) {
            ScratchFolder folder;
            const std::string file =
                c.content ? folder.write("book", *c.content) : folder.file("no such file");
            const std::string expectedText = c.status == -1   ? "Error opening file"
                                             : c.status == -2 ? f.wrongRootText
                                                              : "";
            SCOPED_TRACE(std::string(f.root) + ": " + c.name);

            const ImportOutcome quiet = f.plugin().import(file.c_str(), 0, 255);
            EXPECT_EQ(quiet.status, c.status);
            EXPECT_EQ(quiet.outFlag, 0);
            EXPECT_TRUE(quiet.resultIsNull); // also: the previous string was released
            EXPECT_TRUE(quiet.messages.empty());
            if (c.status == 0) {
                EXPECT_TRUE(untouched(quiet));
            } else {
                EXPECT_EQ(quiet.errorString(), expectedText);
                EXPECT_TRUE(untouched(quiet, 1 + expectedText.size()));
            }

            const ImportOutcome shown = f.plugin().import(file.c_str(), 1, 255);
            EXPECT_EQ(shown.status, c.status);
            EXPECT_EQ(shown.outFlag, 0);
            EXPECT_TRUE(shown.resultIsNull);
            EXPECT_TRUE(untouched(shown));
            if (c.status == 0)
                EXPECT_TRUE(shown.messages.empty());
            else
                EXPECT_EQ(shown.messages, std::vector<std::string>{"Error: " + expectedText});
        }
    }
}

TEST(ImportFailures, NoFileName) {
    for (const Format &f : kFormats) {
        const ImportOutcome out = f.plugin().import(nullptr, 0, 255);
        EXPECT_EQ(out.status, -1);
        EXPECT_EQ(out.errorString(), "Error opening file");
        EXPECT_EQ(f.plugin().import("", 0, 255).status, -1);
    }
}

TEST(ImportFailures, OnlyTheLowEightBitsOfErrorTextMaxCount) {
    struct MaxCase {
        std::int32_t max;
        const char *text;
    };
    const MaxCase maxCases[] = {
        {10, "Error open"},          {256, ""}, {0x10A, "Error open"},
        {-246, "Error open"},        {0, ""},   {18, "Error opening file"},
        {255, "Error opening file"},
    };
    for (const MaxCase &m : maxCases) {
        const ImportOutcome out = ImportPlugin::carvolo().import("/nonexistent/book.fb2", 0, m.max);
        EXPECT_EQ(out.errorString(), m.text) << m.max;
        EXPECT_TRUE(untouched(out, 1 + std::strlen(m.text))) << m.max;
    }
}

// Files that are no book to read: refused through the first failure path
// before any of them is read. The oversized file starts with a valid
// document and is sparse (no disk used); read whole, it would load.
TEST(ImportFailures, NonRegularAndOversizedFilesAreRefused) {
    for (const Format &f : kFormats) {
        ScratchFolder folder;
        const std::string fifo = folder.file("book.fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string huge = folder.write("huge", "<" + std::string(f.root) + "/>");
        ASSERT_EQ(::truncate(huge.c_str(), (off_t(1) << 30) + 1), 0);
        for (const std::string &file : {fifo, folder.path().string(), huge}) {
            SCOPED_TRACE(std::string(f.root) + ": " + file);
            const ImportOutcome out = f.plugin().import(file.c_str(), 0, 255);
            EXPECT_EQ(out.status, -1);
            EXPECT_EQ(out.errorString(), "Error opening file");
            EXPECT_TRUE(out.resultIsNull);
        }
    }
}
