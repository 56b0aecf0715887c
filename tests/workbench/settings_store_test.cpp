// The encoding of the settings store: text values, decimal integers,
// booleans as "1"/"0", defaults for missing and unconvertible values.
#include "workbench_fixture.h"

#include "kit/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace velmoor::workbench::test {
namespace {

using SettingsStoreTest = WorkbenchTest;

// Each case writes one raw text under "Value" and then reads it back three ways through a store
// built after the write, so every case's store opens with that case's text in place.
TEST_F(SettingsStoreTest, ReadsStoredTextWithTheRulesOfTheStore) {
    struct Case {
        const char *stored;
        int integerDefault;
        int integer;
        bool boolDefault;
        bool boolean;
    };
    // The expected columns show that an integer is read only when the whole text is a decimal
    // number ("12abc" gives the default 7). A number reads as true unless it is 0. Text that is no
    // number, such as "yes" or the empty text, gives the boolean default, which is why "yes"
    // appears once with each default.
    const Case cases[] = {
        {"42", 7, 42, false, true},    {"-3", 7, -3, false, true},  {"0", 7, 0, true, false},
        {"yes", 7, 7, true, true},     {"yes", 7, 7, false, false}, {"", 7, 7, true, true},
        {"12abc", 7, 7, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        store(QStringLiteral("Value"), QString::fromLatin1(c.stored));
        SettingsStore settings(QStringLiteral("Plugins/SQL"));
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("Value"), c.integerDefault), c.integer);
        EXPECT_EQ(settings.ReadBool(QStringLiteral("Value"), c.boolDefault), c.boolean);
        // ReadString returns the stored text unchanged, even an empty one: a stored empty value
        // does not give the default "d".
        EXPECT_EQ(settings.ReadString(QStringLiteral("Value"), QStringLiteral("d")),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(SettingsStoreTest, MissingValuesGiveTheDefaultAndWritesAreText) {
    {
        SettingsStore settings(QStringLiteral("Plugins/SQL"));
        EXPECT_EQ(settings.ReadString(QStringLiteral("Missing"), QStringLiteral("c:")),
                  QStringLiteral("c:"));
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("Missing"), 5), 5);
        EXPECT_TRUE(settings.ReadBool(QStringLiteral("Missing"), true));
        settings.WriteInteger(QStringLiteral("Int"), -12);
        settings.WriteBool(QStringLiteral("Yes"), true);
        settings.WriteBool(QStringLiteral("No"), false);
        // joinLines ends each line with CR LF, the empty one included, so "a" and an empty line
        // are stored as "a\r\n\r\n". splitLines at the end turns that back into the same two
        // entries.
        settings.WriteString(QStringLiteral("Lines"), joinLines({QStringLiteral("a"), QString()}));
        // A comma in a text value must come back as the same single string, not as a list.
        settings.WriteString(QStringLiteral("Comma"), QStringLiteral("a, b"));
    }
    EXPECT_EQ(stored(QStringLiteral("Int")).toString(), QStringLiteral("-12"));
    EXPECT_EQ(stored(QStringLiteral("Yes")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("No")).toString(), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("Lines")).toString(), QStringLiteral("a\r\n\r\n"));
    SettingsStore again(QStringLiteral("Plugins/SQL"));
    EXPECT_EQ(again.ReadString(QStringLiteral("Comma"), {}), QStringLiteral("a, b"));
    EXPECT_EQ(splitLines(again.ReadString(QStringLiteral("Lines"), {})),
              (QStringList{QStringLiteral("a"), QString()}));
}

// A value written while the window runs reaches the file once the event loop
// runs, without waiting for the store to close.
TEST_F(SettingsStoreTest, WritesReachTheFileWhileTheStoreIsOpen) {
    SettingsStore settings(QStringLiteral("Plugins/SQL"));
    settings.WriteInteger(QStringLiteral("SQL - FontSize"), 12);
    // qWaitFor runs the event loop until the file exists or its timeout passes, all while settings
    // is still alive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(settingsPath()); }));
    EXPECT_EQ(stored(QStringLiteral("SQL - FontSize")).toString(), QStringLiteral("12"));
}

// A settings file that is a link to a regular file is written through the
// link: the link stays, its target gets the values.
TEST_F(SettingsStoreTest, WritesThroughALinkToARegularFile) {
    const QString real = dir_.filePath(QStringLiteral("real.conf"));
    {
        // Plain QSettings puts a value in the target before the link exists; the inner scope
        // closes it again before the link is made.
        QSettings file(real, QSettings::IniFormat);
        file.setValue(QStringLiteral("Plugins/SQL/Path"), QStringLiteral("/books"));
    }
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("Brannic"))));
    ASSERT_TRUE(QFile::link(real, settingsPath()));
    {
        SettingsStore settings(QStringLiteral("Plugins/SQL"));
        EXPECT_EQ(settings.ReadString(QStringLiteral("Path"), {}), QStringLiteral("/books"));
        settings.WriteString(QStringLiteral("Path"), QStringLiteral("/new"));
        // commit must report success even though the file it saves is reached through the link.
        EXPECT_TRUE(settings.commit());
    }
    // symLinkTarget still names real, so the save kept the link and did not replace it with a
    // regular file.
    EXPECT_EQ(QFileInfo(settingsPath()).symLinkTarget(), real);
    QSettings file(real, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Plugins/SQL/Path")).toString(), QStringLiteral("/new"));
}

// The window's store and the editor kit's share one file: each writes only
// its own values into what the file holds when it saves.
TEST_F(SettingsStoreTest, StoresOfOneFileKeepEachOthersValues) {
    // Stored before either store opens, this value has to survive the window's save, which comes
    // after the kit's.
    store(QStringLiteral("Path"), QStringLiteral("/books"));
    SettingsStore window(QStringLiteral("Plugins/SQL"));
    SettingsStore kit(QStringLiteral("Scripter"));
    kit.WriteString(QStringLiteral("Highlighting - SQL"), QStringLiteral("kit"));
    EXPECT_TRUE(kit.commit());
    window.WriteString(QStringLiteral("DB"), QStringLiteral("library"));
    // The window commits second. Its file still holds the kit's value and "Path", so each save
    // merges its own values into the file instead of rewriting the file from its own state.
    EXPECT_TRUE(window.commit());
    QSettings file(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Scripter/Highlighting - SQL")).toString(),
              QStringLiteral("kit"));
    EXPECT_EQ(file.value(QStringLiteral("Plugins/SQL/DB")).toString(), QStringLiteral("library"));
    EXPECT_EQ(file.value(QStringLiteral("Plugins/SQL/Path")).toString(), QStringLiteral("/books"));
}

} // namespace
} // namespace velmoor::workbench::test
