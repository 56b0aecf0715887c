// The one-pass text rules against the step-by-step transcription, on
// thousands of generated scripts: any difference in any function is a fault
// of the fast version.
#include "literal_transcription.h"
#include "script_generator.h"

#include "scripts/comments.h"
#include "scripts/param_markers.h"

#include <gtest/gtest.h>

namespace velmoor::workbench::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int kScripts = 4000;

std::string shown(const QString &text) {
    return text.toStdString();
}

TEST(OracleTest, ScanTextAndBlankedLiteralsMatch) {
    for (int seed = 1; seed <= kScripts; ++seed) {
        ScriptGenerator gen{std::uint32_t(seed)};
        const QString text = gen.noise(1 + gen.below(200));
        const QString scan = ScanText(text);
        ASSERT_EQ(scan, transcribed::ScanText(text)) << "seed " << seed << ": " << shown(text);
        ASSERT_EQ(BlankQuotedLiterals(scan), transcribed::BlankQuotedLiterals(scan))
            << "seed " << seed << ": " << shown(scan);
        // Also on text that is no scan text (no blank at its end).
        ASSERT_EQ(BlankQuotedLiterals(text), transcribed::BlankQuotedLiterals(text))
            << "seed " << seed << ": " << shown(text);
    }
}

// Name by name, with the position after each, on blanked scan text and on
// raw text (which need not end with a delimiter).
TEST(OracleTest, NextParamNameGivesTheSameNamesAndPositions) {
    for (int seed = 1; seed <= kScripts; ++seed) {
        ScriptGenerator gen{std::uint32_t(seed)};
        const QString raw = gen.noise(1 + gen.below(200), 8);
        for (const QString &text : {BlankQuotedLiterals(ScanText(raw)), raw}) {
            qsizetype fast = 0, slow = 0;
            for (int step = 0;; ++step) {
                const QString name = NextParamName(text, fast);
                const QString expected = transcribed::NextParamName(text, slow);
                ASSERT_EQ(name, expected)
                    << "seed " << seed << " step " << step << ": " << shown(text);
                ASSERT_EQ(fast, slow) << "seed " << seed << " step " << step << ": " << shown(text);
                if (name.isEmpty())
                    break;
            }
        }
        ASSERT_EQ(ParamMarkers(raw), transcribed::ParamMarkers(raw))
            << "seed " << seed << ": " << shown(raw);
    }
}

TEST(OracleTest, StripCommentsMatchesRepeatedStripBlockComment) {
    for (int seed = 1; seed <= kScripts; ++seed) {
        ScriptGenerator gen{std::uint32_t(seed)};
        const QString text = gen.noise(1 + gen.below(200), 0);
        ASSERT_EQ(StripComments(text), transcribed::StripComments(text))
            << "seed " << seed << ": " << shown(text);
        QString fast = text, slow = text;
        for (int step = 0; step < 50; ++step) {
            const bool done = StripBlockComment(fast);
            ASSERT_EQ(done, transcribed::StripBlockComment(slow)) << "seed " << seed;
            ASSERT_EQ(fast, slow) << "seed " << seed << " step " << step << ": " << shown(text);
            if (done)
                break;
        }
    }
}

// A name with some of its letters in the other case, so that the look-up
// ignoring case has something to match.
QString flipSomeCase(ScriptGenerator &gen, const QString &name) {
    QString flipped;
    for (QChar c : name)
        flipped += gen.below(2) ? c : (c.isUpper() ? c.toLower() : c.toUpper());
    return flipped;
}

// What the window does on a change, from the fast functions: the heading
// kept, the markers below it, each with its carried value.
transcribed::Grid fastRebuild(const transcribed::Grid &old, const QString &text) {
    const QStringList found = ParamMarkers(text);
    transcribed::Grid grid;
    grid.names = QStringList{old.names.value(0)} + found;
    grid.values = QStringList{old.values.value(0)};
    grid.collapsed = found.isEmpty();
    if (!grid.collapsed)
        grid.values += CarriedValues(old.names, old.values, found);
    return grid;
}

bool namesTheHeading(const QStringList &names) {
    for (qsizetype row = 1; row < names.size(); ++row)
        if (names[row].compare(names[0], Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Editing sessions: inserts, deletions, markers renamed and repeated in
// another case, values typed into rows; after every edit both rebuilds give
// the same grid. The one deliberate difference, a marker named like the
// heading, is left out (its own test shows it).
TEST(OracleTest, TheRebuiltGridCarriesTheSameValuesThroughEditing) {
    int compared = 0;
    for (int seed = 1; seed <= kScripts / 4; ++seed) {
        ScriptGenerator gen{std::uint32_t(seed)};
        QString text;
        transcribed::Grid grid{{u"Parameter"_s}, {u"Value"_s}, true};
        for (int edit = 0; edit < 30; ++edit) {
            const qsizetype at = gen.below(int(text.size()) + 1);
            switch (gen.below(4)) {
            case 0:
                text.remove(at, gen.below(12));
                break;
            case 1:
                if (grid.names.size() > 1) {
                    const QString name = grid.names[1 + gen.below(int(grid.names.size()) - 1)];
                    text.insert(at, u" :"_s + flipSomeCase(gen, name) + u" "_s);
                    break;
                }
                [[fallthrough]];
            default:
                text.insert(at, gen.noise(1 + gen.below(10), 10));
            }
            // The user types into some rows.
            for (qsizetype row = 1; row < grid.values.size(); ++row)
                if (gen.below(3) == 0)
                    grid.values[row] = u"v"_s + QString::number(gen.below(1000));
            const transcribed::Grid slow = transcribed::RebuildGrid(grid, text);
            if (namesTheHeading(slow.names))
                continue;
            const transcribed::Grid fast = fastRebuild(grid, text);
            ASSERT_EQ(fast.names, slow.names) << "seed " << seed << ": " << shown(text);
            ASSERT_EQ(fast.values, slow.values) << "seed " << seed << ": " << shown(text);
            ASSERT_EQ(fast.collapsed, slow.collapsed) << "seed " << seed;
            grid = fast;
            ++compared;
        }
    }
    EXPECT_GT(compared, kScripts) << "the sessions compared too few grids to mean much";
}

} // namespace
} // namespace velmoor::workbench::test
