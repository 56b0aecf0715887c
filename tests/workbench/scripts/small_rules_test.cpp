// The elapsed-time text of the status bar and the folder a file leaves as
// the last folder.
#include "scripts/elapsed_time.h"
#include "scripts/folder_rule.h"

#include <gtest/gtest.h>

namespace velmoor::workbench::test {
namespace {

using namespace Qt::StringLiterals;

TEST(ElapsedTextTest, ShowsMinutesSecondsAndMillisecondsWithoutHours) {
    const std::vector<std::pair<qint64, QString>> cases{
        {0, u"00:00:000 ms"_s},
        {1250, u"00:01:250 ms"_s},
        {59 * 60000 + 59999, u"59:59:999 ms"_s},
        {3600000, u"00:00:000 ms"_s},           // an hour exactly wraps
        {61 * 60000 + 2500, u"01:02:500 ms"_s}, // so does the hour of a longer run
        {-5, u"00:00:000 ms"_s},                // a clock set back
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(ElapsedText(ms), text) << ms;
}

TEST(FolderOfTest, KeepsTheRootsSeparatorAndDropsAnyOther) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"/home/u/a.sql"_s, u"/home/u"_s},
        {u"/a.sql"_s, u"/"_s},
        {u"a.sql"_s, u""_s},
        {u"rel/a.sql"_s, u"rel"_s},
        {u"/home//a.sql"_s, u"/home//"_s}, // a separator after a separator stays
        {u"/home/u/"_s, u"/home/u"_s},
        {u"/home/кни га/書.sql"_s, u"/home/кни га"_s},
        {u"c:\\a.sql"_s, u"c:\\"_s},
        {u"c:\\b\\a.sql"_s, u"c:\\b"_s},
        {u"c:a.sql"_s, u"c:"_s},
        {u"C:/b/a.sql"_s, u"C:/b"_s},
    };
    for (const auto &[file, folder] : cases)
        EXPECT_EQ(FolderOf(file), folder) << file.toStdString();
}

} // namespace
} // namespace velmoor::workbench::test
