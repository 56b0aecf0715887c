#include "editor_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace velmoor::workbench {

namespace {

constexpr int kLineNumberMargin = 0;

QJsonValue parsed(const QString &text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue();
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

QString compact(const QJsonDocument &doc) {
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// Both kinds of pair are stored as a list of two-string lists.
QString pairsText(const QList<std::pair<QString, QString>> &pairs) {
    QJsonArray list;
    for (const auto &[first, second] : pairs)
        list.append(QJsonArray{first, second});
    return compact(QJsonDocument(list));
}

QList<std::pair<QString, QString>> readPairs(const QString &text) {
    QList<std::pair<QString, QString>> pairs;
    for (const QJsonValue &entry : parsed(text).toArray()) {
        const QJsonArray pair = entry.toArray();
        // A name that is no word could never be typed: such entries are
        // skipped, as are the ones of a malformed file.
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString() ||
            !isWord(pair[0].toString()) || pair[1].toString().isEmpty())
            continue;
        pairs.append({pair[0].toString(), pair[1].toString()});
    }
    return pairs;
}

} // namespace

bool isWord(const QString &text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return true;
}

QString optionsText(const EditorOptions &o) {
    return compact(QJsonDocument(QJsonObject{{QStringLiteral("tabWidth"), o.tabWidth},
                                             {QStringLiteral("indentWithTabs"), o.indentWithTabs},
                                             {QStringLiteral("autoIndent"), o.autoIndent},
                                             {QStringLiteral("lineNumbers"), o.lineNumbers},
                                             {QStringLiteral("showWhitespace"), o.showWhitespace},
                                             {QStringLiteral("braceMatching"), o.braceMatching},
                                             {QStringLiteral("caretLine"), o.caretLine},
                                             {QStringLiteral("wordWrap"), o.wordWrap}}));
}

EditorOptions readOptions(const QString &text) {
    const QJsonObject stored = parsed(text).toObject();
    EditorOptions o;
    // Each value on its own: one that is missing or of the wrong kind keeps
    // its default and leaves the others.
    auto flag = [&stored](const char *name, bool &value) {
        const QJsonValue v = stored.value(QLatin1String(name));
        if (v.isBool())
            value = v.toBool();
    };
    const QJsonValue width = stored.value(QLatin1String("tabWidth"));
    if (width.isDouble())
        o.tabWidth = std::clamp(width.toInt(o.tabWidth), kMinTabWidth, kMaxTabWidth);
    flag("indentWithTabs", o.indentWithTabs);
    flag("autoIndent", o.autoIndent);
    flag("lineNumbers", o.lineNumbers);
    flag("showWhitespace", o.showWhitespace);
    flag("braceMatching", o.braceMatching);
    flag("caretLine", o.caretLine);
    flag("wordWrap", o.wordWrap);
    return o;
}

QString autoCorrectText(const QList<WordPair> &pairs) {
    QList<std::pair<QString, QString>> plain;
    for (const WordPair &p : pairs)
        plain.append({p.typed, p.replacement});
    return pairsText(plain);
}

QList<WordPair> readAutoCorrect(const QString &text) {
    QList<WordPair> pairs;
    for (const auto &[typed, replacement] : readPairs(text))
        pairs.append(WordPair{typed, replacement});
    return pairs;
}

QString templatesText(const QList<Template> &templates) {
    QList<std::pair<QString, QString>> plain;
    for (const Template &t : templates)
        plain.append({t.name, t.text});
    return pairsText(plain);
}

QList<Template> readTemplates(const QString &text) {
    QList<Template> templates;
    for (const auto &[name, body] : readPairs(text))
        templates.append(Template{name, body});
    return templates;
}

void applyOptions(QsciScintilla &editor, const EditorOptions &o) {
    editor.setTabWidth(o.tabWidth);
    editor.setIndentationsUseTabs(o.indentWithTabs);
    editor.setAutoIndent(o.autoIndent);
    editor.setMarginLineNumbers(kLineNumberMargin, o.lineNumbers);
    // Room for five digits; a hidden margin takes no room at all.
    editor.setMarginWidth(kLineNumberMargin, o.lineNumbers ? QStringLiteral("00000") : QString());
    editor.setWhitespaceVisibility(o.showWhitespace ? QsciScintilla::WsVisible
                                                    : QsciScintilla::WsInvisible);
    editor.setBraceMatching(o.braceMatching ? QsciScintilla::SloppyBraceMatch
                                            : QsciScintilla::NoBraceMatch);
    editor.setCaretLineVisible(o.caretLine);
    editor.setWrapMode(o.wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void applyKeys(QsciScintilla &editor, const QHash<int, KeyPair> &keys) {
    if (keys.isEmpty())
        return;
    const QList<QsciCommand *> &commands = editor.standardCommands()->commands();
    // Setting a key unbinds the command's old key whoever holds it by then:
    // every old key goes first, so that two commands can swap keys.
    for (QsciCommand *command : commands) {
        if (!keys.contains(command->command()))
            continue;
        command->setKey(0);
        command->setAlternateKey(0);
    }
    for (QsciCommand *command : commands) {
        const auto it = keys.constFind(command->command());
        if (it == keys.cend())
            continue;
        command->setKey(QsciCommand::validKey(it->key) ? it->key : 0);
        command->setAlternateKey(QsciCommand::validKey(it->alternateKey) ? it->alternateKey : 0);
    }
}

} // namespace velmoor::workbench
