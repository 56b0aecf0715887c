// The parameter markers the grid lists, and the values it carries over.
#include "literal_transcription.h"

#include "scripts/param_markers.h"

#include <gtest/gtest.h>

namespace velmoor::workbench::test {
namespace {

using namespace Qt::StringLiterals;

// One row: why names the case, text is the editor text, and names are the markers expected in
// order.
struct MarkerCase {
    const char *why;
    QString text;
    QStringList names;
};

TEST(ParamMarkersTest, FindsTheMarkersOfATable) {
    // A name runs up to a delimiter, and the blank that ScanText adds at each line end is one. So
    // parentheses and semicolons stay in the name: in (:a,:b) gives a and b). In x::int :a the
    // first colon is followed by a colon, so the name is :int and the walk resumes at the blank
    // after it. In "it's" :a 'b' :c the single quote of it's pairs with the first quote of 'b',
    // blanking :a, so only c is found.
    const std::vector<MarkerCase> cases{
        {"empty text", u""_s, {}},
        {"a marker at the very end", u"select * from t where id = :id"_s, {u"id"_s}},
        {"every kind of line break ends a name",
         u":a\r\n:b\r:c\n:d"_s,
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"a comma ends a name", u"in (:a,:b)"_s, {u"a"_s, u"b)"_s}},
        {"a parenthesis or semicolon stays in the name",
         u"where (a = :x) and b = :y;"_s,
         {u"x)"_s, u"y;"_s}},
        {"an assignment gives \"=\"", u"begin v := 1; end"_s, {u"="_s}},
        {"a colon before blank, comma or break is no marker", u": a :,b :\r\n x :"_s, {}},
        {"a colon in a literal is no marker", u"where at = '12:30' and b = :b"_s, {u"b"_s}},
        {"an empty literal becomes a blank", u"'':a"_s, {u"a"_s}},
        {"an unmatched single quote is left alone", u"'x' 'y :a"_s, {u"a"_s}},
        {"a double quote inside a single-quoted literal goes with it",
         u"'say \"hi' :a \"x\""_s,
         {u"a"_s}},
        {"a single quote inside a double-quoted name pairs with the next single",
         u"\"it's\" :a 'b' :c"_s,
         {u"c"_s}},
        {"a colon before a quote ends the search", u":' :a"_s, {}},
        {"a colon before a percent sign ends the search", u"like :%x and :a"_s, {}},
        {"a cast gives a name with its colon", u"x::int :a"_s, {u":int"_s, u"a"_s}},
        {"a colon inside a name stays in it", u":a:b"_s, {u"a:b"_s}},
        {"duplicates keep their order and case", u":a :A :a"_s, {u"a"_s, u"A"_s, u"a"_s}},
        {"Cyrillic and CJK names", u":имя\n:書名"_s, {u"имя"_s, u"書名"_s}},
        {"a double quote ends a name", u":a\"b :c"_s, {u"a"_s, u"c"_s}},
    };
    // Each case runs through both the fast function and the transcription.
    for (const MarkerCase &c : cases) {
        EXPECT_EQ(ParamMarkers(c.text), c.names) << c.why;
        EXPECT_EQ(transcribed::ParamMarkers(c.text), c.names) << "transcription: " << c.why;
    }
}

TEST(ParamMarkersTest, ScanTextHasOneBlankPerEditorLine) {
    // Each editor line adds one blank. An empty text is one line, a\n is a plus an empty line, and
    // \n\r\n is three empty lines because CR LF counts as one break.
    const std::vector<std::pair<QString, QString>> cases{
        {u""_s, u" "_s},
        {u"a"_s, u"a "_s},
        {u"a\n"_s, u"a  "_s},
        {u"a\r\nb"_s, u"a b "_s},
        {u"a\rb\n\r"_s, u"a b   "_s},
        {u"\n\r\n"_s, u"   "_s},
    };
    for (const auto &[text, scan] : cases) {
        EXPECT_EQ(ScanText(text), scan) << text.toStdString();
        EXPECT_EQ(transcribed::ScanText(text), scan) << text.toStdString();
    }
}

TEST(ParamMarkersTest, BlanksSingleQuotedLiteralsBeforeDoubleQuotedOnes) {
    // Single quotes are paired first, so in 'a"b' "c" the first pair takes the double quote with
    // it and only "c" is left to pair. An unmatched quote stays, as in x ' y.
    const std::vector<std::pair<QString, QString>> cases{
        {u"a 'b' c"_s, u"a   c"_s},      {u"'it''s'"_s, u"  "_s},
        {u"\"a'b\" 'c\" x"_s, u"  x"_s}, // the single quotes pair across the names
        {u"'a\"b' \"c\""_s, u"   "_s},   {u"x ' y"_s, u"x ' y"_s},
        {u"\"a\" \"b"_s, u"  \"b"_s},
    };
    for (const auto &[text, blanked] : cases) {
        EXPECT_EQ(BlankQuotedLiterals(text), blanked) << text.toStdString();
        EXPECT_EQ(transcribed::BlankQuotedLiterals(text), blanked) << text.toStdString();
    }
}

TEST(ParamMarkersTest, NextParamNameLeavesThePositionAtTheDelimiter) {
    // From 0, the colon at index 2 ends at the comma at 4, giving x; from 4, the colon at 6 ends
    // at the blank at 8, giving y. Raw text gets no line-end blank, so :abc has no delimiter and
    // yields nothing.
    const QString text = u"a :x, :y b"_s;
    qsizetype position = 0;
    EXPECT_EQ(NextParamName(text, position), u"x"_s);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(NextParamName(text, position), u"y"_s);
    EXPECT_EQ(position, 8);
    EXPECT_EQ(NextParamName(text, position), QString());
    EXPECT_EQ(position, 8) << "no more names: the position stays";

    qsizetype open = 0;
    EXPECT_EQ(NextParamName(u":abc"_s, open), QString()) << "no delimiter after the colon";
    EXPECT_EQ(open, 0);
}

// Old grid (heading first), the names now found, the values the grid shows.
struct CarryCase {
    const char *why;
    // oldNames and oldValues include the heading row; found and values do not.
    QStringList oldNames;
    QStringList oldValues;
    QStringList found;
    QStringList values;
};

TEST(CarriedValuesTest, KeepsTypedValuesOfNamesStillInTheText) {
    const QString p = u"Parameter"_s, v = u"Value"_s;
    // In the repeated-name case, both found a take 1 from the first matching row. In the
    // letter-case case, Id matches ID before id and takes 7.
    const std::vector<CarryCase> cases{
        {"a value stays through an edit elsewhere",
         {p, u"id"_s},
         {v, u"42"_s},
         {u"id"_s, u"name"_s},
         {u"42"_s, u""_s}},
        {"a renamed marker starts empty", {p, u"id"_s}, {v, u"42"_s}, {u"ident"_s}, {u""_s}},
        {"a repeated name takes its first row's value",
         {p, u"a"_s, u"a"_s},
         {v, u"1"_s, u"2"_s},
         {u"a"_s, u"a"_s},
         {u"1"_s, u"1"_s}},
        {"letter case is ignored, the first match wins",
         {p, u"b"_s, u"ID"_s, u"id"_s},
         {v, u"x"_s, u"7"_s, u"8"_s},
         {u"Id"_s},
         {u"7"_s}},
        {"Cyrillic case", {p, u"Имя"_s}, {v, u"Анна"_s}, {u"имя"_s}, {u"Анна"_s}},
        {"a grid without rows gives nothing", {p}, {v}, {u"a"_s}, {u""_s}},
        {"a value column shorter than the names", {p, u"a"_s}, {v}, {u"a"_s}, {u""_s}},
    };
    for (const CarryCase &c : cases) {
        EXPECT_EQ(CarriedValues(c.oldNames, c.oldValues, c.found), c.values) << c.why;
        // The same through the whole rebuild, written out step by step.
        QString text;
        // The transcription gets a text with one marker per found name, each ended by a blank, and
        // its values are compared without the heading row.
        for (const QString &name : c.found)
            text += QLatin1Char(':') + name + QLatin1Char(' ');
        const auto grid = transcribed::RebuildGrid({c.oldNames, c.oldValues}, text);
        EXPECT_EQ(grid.values.mid(1), c.values) << "transcription: " << c.why;
    }
}

// The heading row is no parameter: a marker called like it keeps what was
// typed for it. Rebuilt literally, the first match would be the heading and
// the value would be lost on every keystroke.
TEST(CarriedValuesTest, AMarkerNamedLikeTheHeadingKeepsItsValue) {
    // CarriedValues matches past the heading. The transcription stops at row 0, whose name matches
    // ignoring case, and gives an empty value.
    const QStringList names{u"Parameter"_s, u"parameter"_s};
    const QStringList values{u"Value"_s, u"typed"_s};
    EXPECT_EQ(CarriedValues(names, values, {u"parameter"_s}), QStringList{u"typed"_s});
    EXPECT_EQ(transcribed::RebuildGrid({names, values}, u":parameter"_s).values.value(1), QString())
        << "the step-by-step rebuild loses it";
}

TEST(RebuildGridTest, CollapsesWithoutMarkersAndKeepsTheHeading) {
    // Without markers only the heading is left and the old row a is dropped; with :a :b, a takes 1
    // from the old grid and b starts empty.
    const transcribed::Grid old{{u"Parameter"_s, u"a"_s}, {u"Value"_s, u"1"_s}};
    const auto none = transcribed::RebuildGrid(old, u"select 1"_s);
    EXPECT_TRUE(none.collapsed);
    EXPECT_EQ(none.names, QStringList{u"Parameter"_s});
    EXPECT_EQ(none.values, QStringList{u"Value"_s});
    const auto some = transcribed::RebuildGrid(old, u":a :b"_s);
    EXPECT_FALSE(some.collapsed);
    EXPECT_EQ(some.names, (QStringList{u"Parameter"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(some.values, (QStringList{u"Value"_s, u"1"_s, u""_s}));
}

} // namespace
} // namespace velmoor::workbench::test
