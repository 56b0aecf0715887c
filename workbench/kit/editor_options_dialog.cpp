/*
 * Builds a tabbed dialog from EditorSettings and, on OK, reads every control back into a new
 * EditorSettings. The highlighting page edits a lexer of its own, shown live on a read-only
 * preview editor; the key page lists that preview's standard commands with the assigned keys laid
 * over their defaults. The auto-correct and template pages are two-column tables sharing one
 * builder and one reader. accept() runs collect(), which stops at the first bad or repeated key or
 * bad pair; its reason is shown through dialogs() and the dialog stays open.
 */
#include "editor_options_dialog.h"

#include "dialogs.h"
#include "editor_typing.h"
#include "highlight_scheme.h"
#include "sql_lexer.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmoor::workbench {

namespace {

// Highest style number probed for the highlighting list; numbers for which the lexer has no
// description are left out.
constexpr int kMaxStyle = 127;
// Both roles are Qt::UserRole without clashing: one tags list items with a style number, the other
// tags table items with a command id.
constexpr int kStyleRole = Qt::UserRole;
constexpr int kCommandRole = Qt::UserRole;

// Sample SQL and PL/SQL with a comment, a quoted identifier, numbers, a string, a bind variable
// and a block, so the preview shows many styles at once.
constexpr const char *kPreviewText =
    "-- Books lent and not back\n"
    "select b.title, count(*) as lent, nvl(max(l.due), sysdate) \"Due\"\n"
    "  from books b join loans l on l.book_id = b.id\n"
    " where l.returned is null and b.price > 12.50\n"
    " group by b.title;\n"
    "begin\n"
    "  dbms_output.put_line('No book: ' || :title);\n"
    "exception\n"
    "  when no_data_found then null;\n"
    "end;\n";

// Key 0 means no key and gives empty text, which parseKey turns back into 0, so an unassigned key
// round-trips through its cell.
QString keyText(int key) {
    return key ? QKeySequence(key).toString(QKeySequence::NativeText) : QString();
}

// The key a cell names: 0 for an empty cell, nothing when the text is no
// single key the editor can bind.
std::optional<int> parseKey(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // Native text is what keyText wrote into the cell; the portable spelling ("Ctrl+Shift+K") is
    // tried next so a key typed that way is accepted too.
    for (auto format : {QKeySequence::NativeText, QKeySequence::PortableText}) {
        const QKeySequence sequence = QKeySequence::fromString(trimmed, format);
        // Text such as "Ctrl+K, Ctrl+C" gives two keys and is skipped, as is text that names no
        // known key.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            continue;
        // toCombined folds modifiers and key into one int, the form validKey checks and the editor
        // binds.
        const int key = sequence[0].toCombined();
        if (QsciCommand::validKey(key))
            return key;
    }
    // Neither spelling gave a single bindable key.
    return std::nullopt;
}

// A cell with no item, as in a row added and never typed into, reads as empty text.
QString cell(const QTableWidget &table, int row, int column) {
    const QTableWidgetItem *item = table.item(row, column);
    return item ? item->text() : QString();
}

// Template texts have several lines: they are edited in a text box.
class TextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        return new QPlainTextEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        // The cast holds because createEditor makes only QPlainTextEdit editors.
        static_cast<QPlainTextEdit *>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        // The text goes back whole, line breaks included; collectPairs keeps the second column
        // untrimmed.
        model->setData(index, static_cast<QPlainTextEdit *>(editor)->toPlainText());
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override {
        // The editor is at least six text lines tall even in a one-line row: with a 15 px font
        // height that is 90 px, reaching past the row.
        QRect area = option.rect;
        area.setHeight(std::max(area.height(), 6 * option.fontMetrics.height()));
        editor->setGeometry(area);
    }
};

// Rows of two texts, with both cells blank rows left out; entries whose
// first text is no word, has no second text or repeats an earlier one
// (without regard to case) are refused with the reason.
std::optional<QList<std::pair<QString, QString>>>
collectPairs(const QTableWidget &table, const QString &what, QString &problem) {
    QList<std::pair<QString, QString>> rows;
    QStringList seen;
    for (int row = 0; row < table.rowCount(); ++row) {
        // Only the first text is trimmed: a template's text keeps its leading blanks and line
        // breaks.
        const QString first = cell(table, row, 0).trimmed();
        const QString second = cell(table, row, 1);
        // A row is skipped only when both cells are blank; a word whose text is blanks alone
        // passes the later check, which looks at the untrimmed text.
        if (first.isEmpty() && second.trimmed().isEmpty())
            continue;
        if (!isWord(first)) {
            problem = QStringLiteral("%1 \"%2\" is not a word.").arg(what, first);
            return std::nullopt;
        }
        if (second.isEmpty()) {
            problem = QStringLiteral("%1 \"%2\" has no text.").arg(what, first);
            return std::nullopt;
        }
        // Compared without case: after "sel", a later "SEL" is refused.
        if (seen.contains(first, Qt::CaseInsensitive)) {
            problem = QStringLiteral("%1 \"%2\" is given twice.").arg(what, first);
            return std::nullopt;
        }
        // The trimmed word is kept, so " sel " after "sel" counts as a repeat.
        seen << first;
        rows.append({first, second});
    }
    return rows;
}

} // namespace

EditorOptionsDialog::EditorOptionsDialog(const EditorSettings &settings, const SqlLexer &styles,
                                         QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Editor options"));
    auto *layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    layout->addWidget(pages);
    pages->addTab(optionsPage(settings.options), QStringLiteral("Options"));
    pages->addTab(highlightingPage(styles), QStringLiteral("Highlighting"));
    // The key page lists the preview's commands, so it comes after it.
    pages->addTab(keysPage(settings.keys), QStringLiteral("Key assignments"));
    // One list carries the auto-correct rows into pairsPage, then is cleared and refilled with the
    // templates; without the clear, templates would get the auto-correct rows too.
    QList<std::pair<QString, QString>> rows;
    for (const WordPair &p : settings.autoCorrect)
        rows.append({p.typed, p.replacement});
    pages->addTab(
        pairsPage(autoCorrect, QStringLiteral("Typed word"), QStringLiteral("Replacement"), rows),
        QStringLiteral("Auto-correct"));
    rows.clear();
    for (const Template &t : settings.templates)
        rows.append({t.name, t.text});
    pages->addTab(pairsPage(templates, QStringLiteral("Name"), QStringLiteral("Text"), rows),
                  QStringLiteral("Templates"));
    // Only template texts get the multi-line editor; auto-correct replacements keep the default
    // one-line editor. The delegate is parented to the table and goes with it.
    templates->setItemDelegateForColumn(1, new TextDelegate(templates));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget *EditorOptionsDialog::optionsPage(const EditorOptions &o) {
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    tabWidth = new QSpinBox(page);
    // The range is set before the value, so a stored width outside it is shown, and later
    // collected, clamped into range.
    tabWidth->setRange(kMinTabWidth, kMaxTabWidth);
    tabWidth->setValue(o.tabWidth);
    form->addRow(QStringLiteral("Tab width"), tabWidth);
    // Each box is created into the member passed by reference and added as its own form row, in
    // call order.
    auto check = [&](QCheckBox *&box, const QString &caption, bool on) {
        box = new QCheckBox(caption, page);
        box->setChecked(on);
        form->addRow(box);
    };
    check(indentWithTabs, QStringLiteral("Indent with tab characters (else blanks)"),
          o.indentWithTabs);
    check(autoIndent, QStringLiteral("Auto indent"), o.autoIndent);
    check(lineNumbers, QStringLiteral("Line numbers"), o.lineNumbers);
    check(showWhitespace, QStringLiteral("Show blanks and tabs"), o.showWhitespace);
    check(braceMatching, QStringLiteral("Highlight matching brackets"), o.braceMatching);
    check(caretLine, QStringLiteral("Highlight the caret's line"), o.caretLine);
    check(wordWrap, QStringLiteral("Wrap long lines"), o.wordWrap);
    return page;
}

QWidget *EditorOptionsDialog::highlightingPage(const SqlLexer &from) {
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    styleList = new QListWidget(page);
    layout->addWidget(styleList);
    auto *right = new QVBoxLayout;
    layout->addLayout(right, 1);

    auto *row = new QHBoxLayout;
    auto *foreground = new QPushButton(QStringLiteral("Foreground..."), page);
    auto *background = new QPushButton(QStringLiteral("Background..."), page);
    bold = new QCheckBox(QStringLiteral("Bold"), page);
    italic = new QCheckBox(QStringLiteral("Italic"), page);
    for (QWidget *w : std::initializer_list<QWidget *>{foreground, background, bold, italic})
        row->addWidget(w);
    row->addStretch();
    right->addLayout(row);

    preview = new QsciScintilla(page);
    // The lexer is owned by the preview; bold, italic and colour changes go to this lexer, never
    // to from.
    styles_ = new SqlLexer(preview);
    HighlightScheme::copyStyles(from, *styles_);
    preview->setLexer(styles_);
    preview->setText(QString::fromLatin1(kPreviewText));
    preview->setReadOnly(true);
    right->addWidget(preview);

    // Every style number from 0 to kMaxStyle is probed; the list keeps them in number order, each
    // item carrying its number in kStyleRole.
    for (int style = 0; style <= kMaxStyle; ++style) {
        const QString description = styles_->description(style);
        if (description.isEmpty())
            continue;
        auto *item = new QListWidgetItem(description, styleList);
        item->setData(kStyleRole, style);
    }
    connect(styleList, &QListWidget::currentRowChanged, this, [this] { showStyle(); });
    connect(foreground, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(background, &QPushButton::clicked, this, [this] { chooseColour(false); });
    // The preview repaints itself when its lexer changes.
    connect(bold, &QCheckBox::toggled, this, [this](bool on) {
        // With no style selected, toggling changes nothing.
        if (const int style = currentStyle(); style >= 0) {
            QFont font = styles_->font(style);
            font.setBold(on);
            styles_->setFont(font, style);
        }
    });
    connect(italic, &QCheckBox::toggled, this, [this](bool on) {
        if (const int style = currentStyle(); style >= 0) {
            QFont font = styles_->font(style);
            font.setItalic(on);
            styles_->setFont(font, style);
        }
    });
    // Selecting the first row after the connections makes showStyle set the check boxes for it;
    // with an empty list nothing is selected and currentStyle stays -1.
    styleList->setCurrentRow(0);
    return page;
}

// -1 when nothing is selected; every handler returns early on it.
int EditorOptionsDialog::currentStyle() const {
    const QListWidgetItem *item = styleList->currentItem();
    return item ? item->data(kStyleRole).toInt() : -1;
}

void EditorOptionsDialog::showStyle() {
    const int style = currentStyle();
    if (style < 0)
        return;
    // Showing a style's weights is no change of them.
    const QSignalBlocker quietBold(bold), quietItalic(italic);
    bold->setChecked(styles_->font(style).bold());
    italic->setChecked(styles_->font(style).italic());
}

void EditorOptionsDialog::chooseColour(bool foreground) {
    const int style = currentStyle();
    if (style < 0)
        return;
    // The picker opens at the style's current colour or paper.
    QColorDialog picker(foreground ? styles_->color(style) : styles_->paper(style), this);
    picker.setOption(QColorDialog::DontUseNativeDialog);
    picker.setWindowTitle(foreground ? QStringLiteral("Foreground") : QStringLiteral("Background"));
    // Shown through dialogs() so an installed implementation answers it; anything but Accepted
    // leaves the style unchanged.
    if (dialogs().execDialog(picker) != QDialog::Accepted)
        return;
    if (foreground)
        styles_->setColor(picker.currentColor(), style);
    else
        styles_->setPaper(picker.currentColor(), style);
}

QWidget *EditorOptionsDialog::keysPage(const QHash<int, KeyPair> &assigned) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    keys = new QTableWidget(0, 3, page);
    keys->setHorizontalHeaderLabels(
        {QStringLiteral("Command"), QStringLiteral("Key"), QStringLiteral("Alternate key")});
    keys->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    keys->verticalHeader()->hide();
    layout->addWidget(keys);
    // The preview holds the editor's commands with their defaults; the
    // assigned keys go over them.
    applyKeys(*preview, assigned);
    // One row per standard command, in the order the preview's command set lists them.
    for (const QsciCommand *command : preview->standardCommands()->commands()) {
        const int row = keys->rowCount();
        keys->insertRow(row);
        auto *name = new QTableWidgetItem(command->description());
        // The name cell is read-only and carries the command id that collect reads back as the key
        // of s.keys.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setData(kCommandRole, int(command->command()));
        keys->setItem(row, 0, name);
        keys->setItem(row, 1, new QTableWidgetItem(keyText(command->key())));
        keys->setItem(row, 2, new QTableWidgetItem(keyText(command->alternateKey())));
    }
    return page;
}

// table is a reference to the member to fill, autoCorrect or templates, so collect can reach the
// page's table later.
QWidget *EditorOptionsDialog::pairsPage(QTableWidget *&table, const QString &first,
                                        const QString &second,
                                        const QList<std::pair<QString, QString>> &rows) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    table = new QTableWidget(int(rows.size()), 2, page);
    table->setHorizontalHeaderLabels({first, second});
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    for (int row = 0; row < rows.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        table->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
    layout->addWidget(table);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"), page);
    auto *remove = new QPushButton(QStringLiteral("Remove"), page);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The table is the connection's context, so the handler goes when the table does. The new row
    // has no items until typed into.
    connect(add, &QPushButton::clicked, table, [table] {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setCurrentCell(row, 0);
        table->editItem(table->item(row, 0));
    });
    connect(remove, &QPushButton::clicked, table, [table] {
        // With no current row (-1), Remove does nothing.
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    return page;
}

std::optional<EditorSettings> EditorOptionsDialog::collect(QString *problem) const {
    QString why;
    // Keeps the reason only when the caller gave somewhere to put it; the nullopt returned becomes
    // an empty optional EditorSettings.
    auto refuse = [&](const QString &reason) {
        if (problem)
            *problem = reason;
        return std::nullopt;
    };
    EditorSettings s;
    s.options.tabWidth = tabWidth->value();
    s.options.indentWithTabs = indentWithTabs->isChecked();
    s.options.autoIndent = autoIndent->isChecked();
    s.options.lineNumbers = lineNumbers->isChecked();
    s.options.showWhitespace = showWhitespace->isChecked();
    s.options.braceMatching = braceMatching->isChecked();
    s.options.caretLine = caretLine->isChecked();
    s.options.wordWrap = wordWrap->isChecked();

    // Each key may do one thing only: Scintilla would silently keep the
    // last of two commands bound to it. The template key is taken too.
    QHash<int, QString> owners{{kTemplateKey, QStringLiteral("Expand template")}};
    for (int row = 0; row < keys->rowCount(); ++row) {
        const QString command = cell(*keys, row, 0);
        int pair[2] = {0, 0};
        // Column 1 fills pair[0] (the key), column 2 pair[1] (the alternate).
        for (int column : {1, 2}) {
            const QString text = cell(*keys, row, column);
            const std::optional<int> key = parseKey(text);
            if (!key)
                return refuse(QStringLiteral("\"%1\" is no key an editor command can have "
                                             "(command \"%2\").")
                                  .arg(text.trimmed(), command));
            // Key 0, an empty cell, never clashes. The same key in both columns of one row is
            // refused too: the first column has already made the row's command its owner.
            if (*key && owners.contains(*key))
                return refuse(QStringLiteral("The key %1 is given twice: to \"%2\" and to \"%3\".")
                                  .arg(keyText(*key), owners.value(*key), command));
            if (*key)
                owners.insert(*key, command);
            pair[column - 1] = *key;
        }
        // Every row is stored under its command id, even one with both keys 0.
        s.keys.insert(keys->item(row, 0)->data(kCommandRole).toInt(), KeyPair{pair[0], pair[1]});
    }

    const auto corrections = collectPairs(*autoCorrect, QStringLiteral("Auto-correct entry"), why);
    if (!corrections)
        return refuse(why);
    for (const auto &[typed, replacement] : *corrections)
        s.autoCorrect.append(WordPair{typed, replacement});
    const auto texts = collectPairs(*templates, QStringLiteral("Template"), why);
    if (!texts)
        return refuse(why);
    for (const auto &[name, text] : *texts)
        s.templates.append(Template{name, text});
    return s;
}

// On a problem the reason is shown and the dialog stays open; QDialog::accept runs only once
// collect succeeds.
void EditorOptionsDialog::accept() {
    QString problem;
    if (!collect(&problem)) {
        dialogs().message(this, problem);
        return;
    }
    QDialog::accept();
}

} // namespace velmoor::workbench
