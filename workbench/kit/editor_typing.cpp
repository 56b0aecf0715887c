#include "editor_typing.h"

#include <Qsci/qsciscintilla.h>

#include <QRegularExpression>

#include <algorithm>

namespace velmoor::workbench {

namespace {

using Sci = QsciScintillaBase;

long position(QsciScintilla &editor, unsigned int message, long at = 0, long flag = 0) {
    return editor.SendScintilla(message, static_cast<unsigned long>(at), flag);
}

QString textRange(QsciScintilla &editor, long from, long to) {
    // Room for the terminating NUL that Scintilla writes too.
    QByteArray bytes(qsizetype(to - from) + 1, '\0');
    editor.SendScintilla(Sci::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return editor.isUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray encoded(QsciScintilla &editor, const QString &text) {
    return editor.isUtf8() ? text.toUtf8() : text.toLatin1();
}

// Replaces the bytes [from, to) by text as one undo step; the end of the
// new text.
long replaceRange(QsciScintilla &editor, long from, long to, const QString &text) {
    const QByteArray bytes = encoded(editor, text);
    editor.beginUndoAction();
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    editor.endUndoAction();
    return from + bytes.size();
}

bool isWordChar(int ch) {
    return ch == '_' || (ch > 0 && QChar::isLetterOrNumber(char32_t(ch)));
}

} // namespace

bool autoCorrectTyped(QsciScintilla &editor, int ch, const QList<WordPair> &pairs) {
    if (pairs.isEmpty() || isWordChar(ch) || editor.isReadOnly())
        return false;
    long wordEnd = 0;
    if (ch == '\n' || (ch == '\r' && editor.eolMode() == QsciScintilla::EolMac)) {
        // A line break ends the word at the end of the line before it;
        // auto-indent may have moved the caret past the break by now. A
        // CR LF break reports both characters: only the LF counts.
        const long line =
            position(editor, Sci::SCI_LINEFROMPOSITION, position(editor, Sci::SCI_GETCURRENTPOS));
        if (line < 1)
            return false;
        wordEnd = position(editor, Sci::SCI_GETLINEENDPOSITION, line - 1);
    } else if (ch == '\r') {
        return false;
    } else {
        wordEnd =
            position(editor, Sci::SCI_POSITIONBEFORE, position(editor, Sci::SCI_GETCURRENTPOS));
    }
    const long wordStart = position(editor, Sci::SCI_WORDSTARTPOSITION, wordEnd, 1);
    if (wordStart >= wordEnd)
        return false;
    const QString word = textRange(editor, wordStart, wordEnd);
    for (const WordPair &pair : pairs) {
        if (word.compare(pair.typed, Qt::CaseInsensitive) != 0)
            continue;
        // The caret stays after the typed character, wherever the
        // replacement moved it.
        const long caret = position(editor, Sci::SCI_GETCURRENTPOS);
        const long newEnd = replaceRange(editor, wordStart, wordEnd, pair.replacement);
        editor.SendScintilla(Sci::SCI_GOTOPOS, caret + (newEnd - wordEnd));
        return true;
    }
    return false;
}

bool expandTemplate(QsciScintilla &editor, const QList<Template> &templates) {
    if (editor.isReadOnly())
        return false;
    const long caret = position(editor, Sci::SCI_GETCURRENTPOS);
    const long wordStart = position(editor, Sci::SCI_WORDSTARTPOSITION, caret, 1);
    if (wordStart >= caret)
        return false;
    const QString name = textRange(editor, wordStart, caret);
    for (const Template &t : templates) {
        if (name.compare(t.name, Qt::CaseInsensitive) != 0)
            continue;
        const long line = position(editor, Sci::SCI_LINEFROMPOSITION, caret);
        const long lineStart = position(editor, Sci::SCI_POSITIONFROMLINE, line);
        const long indentEnd = position(editor, Sci::SCI_GETLINEINDENTPOSITION, line);
        // The indentation only when it lies before the word.
        const QString indent = textRange(editor, lineStart, std::min(indentEnd, wordStart));
        QString eol;
        switch (editor.eolMode()) {
        case QsciScintilla::EolWindows:
            eol = QStringLiteral("\r\n");
            break;
        case QsciScintilla::EolMac:
            eol = QStringLiteral("\r");
            break;
        default:
            eol = QStringLiteral("\n");
        }
        QStringList lines = t.text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i].prepend(indent);
        const long end = replaceRange(editor, wordStart, caret, lines.join(eol));
        editor.SendScintilla(Sci::SCI_GOTOPOS, end);
        return true;
    }
    return false;
}

} // namespace velmoor::workbench
