/*
 * Builds seeded random script text. noise joins a number of pieces, each being a mark from the
 * fixed table, a word, or a colon followed by a word and sometimes a blank. word either picks from
 * a fixed list or makes random letters. Every choice goes through below, so the seed fixes the
 * whole text.
 */
#include "script_generator.h"

#include <array>

namespace velmoor::workbench::test {

QString ScriptGenerator::word() {
    static const std::array<QString, 8> words{
        QStringLiteral("id"),     QStringLiteral("Title"),  QStringLiteral("книга"),
        QStringLiteral("Автор"),  QStringLiteral("書名"),   QStringLiteral("x1"),
        QStringLiteral("select"), QStringLiteral("ÄßİıſK"),
    };
    // About one word in three comes from the fixed list; the rest are 1 to 5 random ASCII letters,
    // each lower or upper case at even odds.
    if (below(3) == 0)
        return words[std::size_t(below(int(words.size())))];
    QString letters;
    const int length = 1 + below(5);
    for (int i = 0; i < length; ++i)
        letters += QChar(char16_t((below(2) ? u'a' : u'A') + below(26)));
    return letters;
}

QString ScriptGenerator::noise(int pieces, int markerWeight) {
    static const std::array<const char16_t *, 26> marks{
        u"'",  u"\"", u":",    u",", u"%", u"-", u"--", u"/",  u"*",  u"/*", u"*/", u" ",    u"  ",
        u"\r", u"\n", u"\r\n", u"(", u")", u"=", u";",  u"\t", u":=", u"::", u"''", u"\"\"", u"."};
    QString text;
    for (int i = 0; i < pieces; ++i) {
        // With the default markerWeight of 3, kind runs from 0 to 12: 5 of 13 draws give a mark, 5
        // a word and 3 a ":word" marker, while a weight of 0 gives no markers at all.
        const int kind = below(10 + markerWeight);
        if (kind < 5)
            text += QString::fromUtf16(marks[std::size_t(below(int(marks.size())))]);
        else if (kind < 10)
            text += word();
        else
            text += QLatin1Char(':') + word() + (below(2) ? QStringLiteral(" ") : QString());
    }
    return text;
}

} // namespace velmoor::workbench::test
