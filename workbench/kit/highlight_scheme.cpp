#include "highlight_scheme.h"

#include "dialogs.h"
#include "editor_options_dialog.h"
#include "editor_typing.h"
#include "settings_store.h"
#include "sql_lexer.h"

#include <QDataStream>
#include <QIODevice>
#include <QKeyEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace velmoor::workbench {

namespace {

constexpr int kMaxStyle = 127;

QString highlightingValue(const QString &scheme) {
    return QStringLiteral("Highlighting - ") + scheme;
}
QString keysValue(const QString &scheme) {
    return QStringLiteral("Key Assignments - ") + scheme;
}
QString optionsValue(const QString &scheme) {
    return QStringLiteral("Editor Options - ") + scheme;
}
QString autoCorrectValue(const QString &scheme) {
    return QStringLiteral("Auto-Correct - ") + scheme;
}
QString templatesValue(const QString &scheme) {
    return QStringLiteral("Templates - ") + scheme;
}

} // namespace

HighlightScheme::HighlightScheme(QObject *parent) : QObject(parent), lexer_(new SqlLexer(this)) {}

void HighlightScheme::attach(QsciScintilla *editor) {
    // Each editor gets a lexer of its own, a copy of the scheme's: a lexer
    // shared by hundreds of editors signals every one of them each time
    // another editor is attached.
    auto *own = new SqlLexer(editor);
    copyStyles(*lexer_, *own);
    editor->setLexer(own);
    applyOptions(*editor, settings_.options);
    applyKeys(*editor, settings_.keys);
    // The entries are looked up when a word ends, so that changed ones
    // reach every editor without new connections.
    connect(editor, &QsciScintilla::SCN_CHARADDED, this,
            [this, editor](int ch) { autoCorrectTyped(*editor, ch, settings_.autoCorrect); });
    editor->installEventFilter(this);
    editors_.removeAll(nullptr);
    editors_.append(editor);
}

bool HighlightScheme::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const int key =
        press->key() | int(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                 Qt::AltModifier | Qt::MetaModifier));
    if (key != kTemplateKey)
        return QObject::eventFilter(watched, event);
    // The key belongs to the editor, whatever a window shortcut says.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (auto *editor = qobject_cast<QsciScintilla *>(watched))
        expandTemplate(*editor, settings_.templates);
    // A word without template stays as it is; the key does nothing else.
    return true;
}

void HighlightScheme::copyStyles(const QsciLexer &from, QsciLexer &to) {
    for (int style = 0; style <= kMaxStyle; ++style) {
        if (from.description(style).isEmpty())
            continue;
        to.setColor(from.color(style), style);
        to.setPaper(from.paper(style), style);
        to.setFont(from.font(style), style);
        to.setEolFill(from.eolFill(style), style);
    }
    to.setDefaultFont(from.defaultFont());
}

void HighlightScheme::updateEditors() {
    editors_.removeAll(nullptr);
    for (const auto &editor : editors_)
        if (QsciLexer *own = editor->lexer())
            copyStyles(*lexer_, *own);
}

void HighlightScheme::applySettings() {
    editors_.removeAll(nullptr);
    for (const auto &editor : editors_) {
        applyOptions(*editor, settings_.options);
        applyKeys(*editor, settings_.keys);
    }
}

bool HighlightScheme::showOptionsDialog(QWidget *parent) {
    EditorOptionsDialog dialog(settings_, *lexer_, parent);
    if (dialogs().execDialog(dialog) != QDialog::Accepted)
        return false;
    // The OK button refuses what cannot be taken; a dialog ended some other
    // way is checked here all the same, and refused the same way.
    QString problem;
    const std::optional<EditorSettings> chosen = dialog.collect(&problem);
    if (!chosen) {
        dialogs().message(parent, problem);
        return false;
    }
    settings_ = *chosen;
    copyStyles(dialog.styles(), *lexer_);
    updateEditors();
    applySettings();
    // A failed write stays pending in the settings store; closing the
    // window writes and reports it.
    SaveToRegistry();
    return true;
}

void HighlightScheme::setFont(const QFont &font) {
    // Every style change repaints every editor of the scheme: do nothing
    // when the face and size are those already in use.
    if (fontSet_ && font.family() == font_.family() && font.pointSize() == font_.pointSize())
        return;
    fontSet_ = true;
    font_ = font;
    for (int style = 0; style <= kMaxStyle; ++style) {
        if (lexer_->description(style).isEmpty())
            continue;
        QFont styled = lexer_->font(style);
        styled.setFamily(font.family());
        styled.setPointSize(font.pointSize() > 0 ? font.pointSize() : 8);
        lexer_->setFont(styled, style);
    }
    lexer_->setDefaultFont(font);
    updateEditors();
}

// One line per style: index|colour|paper|bold|italic|eolfill.
QString HighlightScheme::highlightingText() const {
    QStringList lines;
    for (int style = 0; style <= kMaxStyle; ++style) {
        if (lexer_->description(style).isEmpty())
            continue;
        const QFont font = lexer_->font(style);
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(style)
                     .arg(lexer_->color(style).name(), lexer_->paper(style).name())
                     .arg(font.bold() ? 1 : 0)
                     .arg(font.italic() ? 1 : 0)
                     .arg(lexer_->eolFill(style) ? 1 : 0);
    }
    return lines.join(QLatin1Char('\n'));
}

void HighlightScheme::applyHighlighting(const QString &text) {
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('|'));
        bool ok = false;
        const int style = f.value(0).toInt(&ok);
        // Lines written by another version, or edited by hand, are skipped.
        if (f.size() != 6 || !ok || style < 0 || style > kMaxStyle ||
            lexer_->description(style).isEmpty())
            continue;
        const QColor color(f[1]), paper(f[2]);
        if (color.isValid())
            lexer_->setColor(color, style);
        if (paper.isValid())
            lexer_->setPaper(paper, style);
        QFont font = lexer_->font(style);
        font.setBold(f[3] == QLatin1String("1"));
        font.setItalic(f[4] == QLatin1String("1"));
        lexer_->setFont(font, style);
        lexer_->setEolFill(f[5] == QLatin1String("1"), style);
    }
    updateEditors();
}

QByteArray HighlightScheme::keyAssignments() const {
    QHash<int, KeyPair> keys = settings_.keys;
    for (const auto &editor : editors_) {
        if (!editor)
            continue;
        // A living editor holds the assignments as they are now.
        keys.clear();
        for (QsciCommand *command : editor->standardCommands()->commands())
            keys.insert(command->command(), KeyPair{command->key(), command->alternateKey()});
        break;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(keys.size());
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        out << qint32(it.key()) << qint32(it->key) << qint32(it->alternateKey);
    return bytes;
}

void HighlightScheme::LoadFromRegistry() {
    SettingsStore kit(QStringLiteral("Scripter"));
    applyHighlighting(kit.ReadString(highlightingValue(schemeName()), QString()));

    const QByteArray bytes = kit.ReadBytes(keysValue(schemeName()));
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    QHash<int, KeyPair> keys;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 command = 0, key = 0, alternate = 0;
        in >> command >> key >> alternate;
        if (in.status() == QDataStream::Ok)
            keys.insert(command, KeyPair{key, alternate});
    }
    if (in.status() == QDataStream::Ok)
        settings_.keys = keys;
    // Files written before these values existed read as the defaults.
    settings_.options = readOptions(kit.ReadString(optionsValue(schemeName()), QString()));
    settings_.autoCorrect =
        readAutoCorrect(kit.ReadString(autoCorrectValue(schemeName()), QString()));
    settings_.templates = readTemplates(kit.ReadString(templatesValue(schemeName()), QString()));
    applySettings();
}

bool HighlightScheme::SaveToRegistry() const {
    SettingsStore kit(QStringLiteral("Scripter"));
    kit.WriteString(highlightingValue(schemeName()), highlightingText());
    kit.WriteBytes(keysValue(schemeName()), keyAssignments());
    kit.WriteString(optionsValue(schemeName()), optionsText(settings_.options));
    kit.WriteString(autoCorrectValue(schemeName()), autoCorrectText(settings_.autoCorrect));
    kit.WriteString(templatesValue(schemeName()), templatesText(settings_.templates));
    return kit.commit();
}

} // namespace velmoor::workbench
