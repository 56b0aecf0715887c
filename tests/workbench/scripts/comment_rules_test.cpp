// Comments removed before a script goes to the database.
#include "literal_transcription.h"

#include "scripts/comments.h"

#include <gtest/gtest.h>

namespace velmoor::workbench::test {
namespace {

using namespace Qt::StringLiterals;

// One row of the table: why names the case in the failure output, text goes in, and stripped is
// what both functions must return.
struct StripCase {
    const char *why;
    QString text;
    QString stripped;
};

TEST(StripCommentsTest, RemovesLineAndBlockComments) {
    const std::vector<StripCase> cases{
        {"an empty text stays empty", u""_s, u""_s},
        {"every line ends with CR LF", u"select 1"_s, u"select 1\r\n"_s},
        {"a final break starts no line", u"select 1\n"_s, u"select 1\r\n"_s},
        {"each kind of break ends a line", u"a\rb\r\nc\n\nd"_s, u"a\r\nb\r\nc\r\n\r\nd\r\n"_s},
        {"a line comment goes with the rest of its line", u"select 1 -- note\nfrom t"_s,
         u"select 1 \r\nfrom t\r\n"_s},
        {"a line that is only a comment stays as an empty line", u"a\n-- x\nb"_s,
         u"a\r\n\r\nb\r\n"_s},
        {"a \"--\" inside a literal cuts the line", u"select '--x' from t"_s, u"select '\r\n"_s},
        {"a block comment becomes one blank", u"a/* c */b"_s, u"a b\r\n"_s},
        {"an empty block comment too", u"a/**/b"_s, u"a b\r\n"_s},
        {"a block comment over lines joins them", u"a /* x\ny */ b"_s, u"a   b\r\n"_s},
        {"two block comments", u"/* a */ /* b */ c"_s, u"    c\r\n"_s},
        {"an unterminated block comment drops the rest", u"a /* x\ny"_s, u"a "_s},
        {"a \"*/\" before the first \"/*\" stays", u"*/ a /* b */"_s, u"*/ a  \r\n"_s},
        {"\"/*/\" does not close itself", u"/*/ x */y"_s, u" y\r\n"_s},
        {"the slash of a \"*/\" may open the next comment", u"a*/*b*/c"_s, u"a* c\r\n"_s},
        {"a \"--\" on the line of the \"*/\" removes it; nothing later closes", u"/* a -- b */ c"_s,
         u""_s},
        {"a \"--\" on the line of the \"*/\" removes it; a later one closes",
         u"x /* a -- b */\nc */ d"_s, u"x   d\r\n"_s},
        {"Cyrillic and CJK text", u"выбрать /* 注释 */ 書名 -- комментарий"_s,
         u"выбрать   書名 \r\n"_s},
    };
    // Each case is checked against the fast function and against the step-by-step transcription,
    // so the two must agree.
    for (const StripCase &c : cases) {
        EXPECT_EQ(StripComments(c.text), c.stripped) << c.why;
        EXPECT_EQ(transcribed::StripComments(c.text), c.stripped) << "transcription: " << c.why;
    }
}

TEST(StripCommentsTest, StripBlockCommentTakesOneCommentAtATime) {
    struct Step {
        QString text;
        bool done;
        QString after;
    };
    const std::vector<Step> steps{
        {u"x"_s, true, u"x"_s},    {u"a/*b*/c/*d*/"_s, false, u"a c/*d*/"_s},
        {u"a/*b"_s, true, u"a"_s}, {u"*/a"_s, true, u"*/a"_s},
        {u"/*/"_s, true, u""_s},
    };
    for (const Step &s : steps) {
        QString text = s.text;
        EXPECT_EQ(StripBlockComment(text), s.done) << s.text.toStdString();
        EXPECT_EQ(text, s.after) << s.text.toStdString();
    }
}

} // namespace
} // namespace velmoor::workbench::test
