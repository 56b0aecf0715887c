#include "scripter/generator.h"

#include "kit/image_list.h"
#include "kit/settings_store.h"
#include "window/app_builder.h"
#include "window/settings_names.h"
#include "window/widgets.h"
#include "scripter/statement_shapes.h"

#include <velmoor/dataaccess/table.h>

#include <Qsci/qsciscintilla.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

// The frame the form's width includes around its client area.
constexpr int kFrame = 8;
constexpr int kShownWidth = 760;
constexpr int kHiddenWidth = 450;
constexpr int kClientHeight = 342;
const QString kSeparatorText = QString(20, QLatin1Char('-'));

QLabel *boldLabel(QWidget *parent, int left, int top, const QString &caption) {
    QLabel *l = widgets::label(parent, left, top, caption);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    l->adjustSize();
    return l;
}

QToolButton *button(QWidget *parent, int left, int top, int width, const QString &caption) {
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setGeometry(left, top, width, 25);
    return b;
}

// A row whose check mark the list shows, but which only FieldsBoxClick
// flips: the list itself must not toggle it on a click as well.
QListWidgetItem *fieldRow(QListWidget *list, const QString &text) {
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

bool rowEnabled(const QListWidgetItem *item) {
    return item->flags() & Qt::ItemIsEnabled;
}

void setRowEnabled(QListWidgetItem *item, bool on) {
    item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

void flipCheck(QListWidgetItem *item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

TGenerator::TGenerator(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Generator"));
    setWindowTitle(QStringLiteral("SQL Generator"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(kShownWidth - kFrame, kClientHeight);

    Label1 = boldLabel(this, 8, 4, QStringLiteral("Tables"));
    Label1->setObjectName(QStringLiteral("Label1"));
    TablesBox = new QListWidget(this);
    TablesBox->setObjectName(QStringLiteral("TablesBox"));
    TablesBox->setGeometry(8, 22, 200, 280);

    Label2 = boldLabel(this, 216, 4, QStringLiteral("Fields"));
    Label2->setObjectName(QStringLiteral("Label2"));
    FieldsBox = new QListWidget(this);
    FieldsBox->setObjectName(QStringLiteral("FieldsBox"));
    FieldsBox->setGeometry(216, 22, 224, 180);

    TypeRg = new QGroupBox(QStringLiteral(" Type of statement "), this);
    TypeRg->setObjectName(QStringLiteral("TypeRg"));
    TypeRg->setGeometry(216, 206, 224, 66);
    auto *typeLayout = new QGridLayout(TypeRg);
    types_ = new QButtonGroup(this);
    const QStringList typeNames{QStringLiteral("Select"), QStringLiteral("Insert"),
                                QStringLiteral("Update"), QStringLiteral("Delete")};
    for (int i = 0; i < typeNames.size(); ++i) {
        auto *radio = new QRadioButton(typeNames[i], TypeRg);
        types_->addButton(radio, i);
        typeLayout->addWidget(radio, i / 2, i % 2); // two columns
    }
    types_->button(0)->setChecked(true);

    WCB = widgets::check(this, 216, 278, QStringLiteral("Include WHERE clause"), false);
    WCB->setObjectName(QStringLiteral("WCB"));
    ShowBtn = button(this, 216, 306, 100, QStringLiteral("Show script"));
    ShowBtn->setObjectName(QStringLiteral("ShowBtn"));
    ShowBtn->setCheckable(true);

    OKBtn = button(this, 8, 306, 130, QStringLiteral("Accept (Overwrite)"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    AddBtn = button(this, 142, 306, 66, QStringLiteral("Accept (Add)"));
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    AddBtn->adjustSize();
    AddBtn->resize(std::max(AddBtn->width(), 66), 25);
    CancelBtn = button(this, 340, 306, 100, QStringLiteral("Cancel"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    Label3 = boldLabel(this, 448, 4, QStringLiteral("Result text"));
    Label3->setObjectName(QStringLiteral("Label3"));
    SQL = new QsciScintilla(this);
    SQL->setObjectName(QStringLiteral("SQL"));
    SQL->setGeometry(448, 22, kShownWidth - kFrame - 448 - 4, kClientHeight - 22 - 4);
    SQL->setReadOnly(true);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    SQL->setFont(courier);
    SQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(OKBtn, &QToolButton::clicked, this, [this] { done(kOverwrite); });
    connect(AddBtn, &QToolButton::clicked, this, [this] { done(kAdd); });
    connect(CancelBtn, &QToolButton::clicked, this, [this] { done(kCancel); });
    connect(ShowBtn, &QToolButton::clicked, this, [this] { ShowBtnClick(); });
    // A click or the arrow keys choose a table. The list makes its first
    // row current, unselected, when it takes the focus: that is no choice,
    // and the field list stays empty until the user makes one.
    connect(TablesBox, &QListWidget::itemSelectionChanged, this, [this] { TablesBoxClick(); });
    // A click anywhere on a row, its check mark included, is one flip of
    // that row; a click on a disabled row does nothing, although the list
    // reports it and leaves its current row where the last click put it.
    connect(FieldsBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { FieldsBoxClick(FieldsBox->row(item)); });
    connect(types_, &QButtonGroup::idClicked, this, [this] { MakeUpSQL(); });
    connect(WCB, &QCheckBox::clicked, this, [this] { MakeUpSQL(); });
    for (QWidget *w : std::initializer_list<QWidget *>{TablesBox, FieldsBox, SQL, WCB})
        w->installEventFilter(this);

    // Centred on the desktop.
    if (QScreen *screen = owner ? owner->screen() : nullptr)
        move(screen->availableGeometry().center() - rect().center());
}

int TGenerator::typeIndex() const {
    return types_->checkedId();
}

void TGenerator::setTypeIndex(int index) {
    if (QAbstractButton *b = types_->button(index))
        b->setChecked(true);
}

QStringList TGenerator::resultLines() const {
    QStringList lines;
    const int count = SQL->text().isEmpty() ? 0 : SQL->lines();
    for (int i = 0; i < count; ++i) {
        QString line = SQL->text(i);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

void TGenerator::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TGenerator::FormShow() {
    if (AppBuilder) {
        ShowBtn->setChecked(AppBuilder->Settings->ReadBool(names::s(names::kShowSql), true));
        WCB->setChecked(AppBuilder->Settings->ReadBool(names::s(names::kIncludeWhere), true));
    }
    ShowBtnClick();
}

void TGenerator::ShowBtnClick() {
    setFixedSize((ShowBtn->isChecked() ? kShownWidth : kHiddenWidth) - kFrame, kClientHeight);
}

void TGenerator::FormClose() {
    if (!AppBuilder)
        return;
    AppBuilder->Settings->WriteBool(names::s(names::kShowSql), ShowBtn->isChecked());
    AppBuilder->Settings->WriteBool(names::s(names::kIncludeWhere), WCB->isChecked());
}

void TGenerator::done(int result) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

// Escape and the window's close box cancel.
void TGenerator::reject() {
    done(kCancel);
}

void TGenerator::FormKeyDown(QObject *, int key) {
    if (key == Qt::Key_Escape)
        done(kCancel);
}

void TGenerator::keyPressEvent(QKeyEvent *event) {
    FormKeyDown(this, event->key());
    event->accept();
}

bool TGenerator::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        FormKeyDown(watched, key);
        if (key == Qt::Key_Escape)
            return true;
        // The space bar ticks a field row, as a click does.
        if (watched == FieldsBox && key == Qt::Key_Space) {
            FieldsBoxClick(FieldsBox->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TGenerator::chosenTable() const {
    const QList<QListWidgetItem *> selected = TablesBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TGenerator::TablesBoxClick() {
    const QString chosen = chosenTable();
    if (chosen.isEmpty() || !AppBuilder)
        return;
    QStringList fields;
    // A table the database will not describe leaves the list as it was; the
    // main window says why.
    bool read = false;
    AppBuilder->Guarded([&] {
        da::Table table;
        table.setDatabaseName(AppBuilder->DatabaseName());
        table.setTableName(chosen);
        fields = table.definedFieldNames();
        read = true;
    });
    if (!read)
        return;
    FieldsBox->clear();
    fieldRow(FieldsBox, QStringLiteral("All fields"));
    setRowEnabled(fieldRow(FieldsBox, kSeparatorText), false);
    for (const QString &field : fields)
        fieldRow(FieldsBox, field);
}

void TGenerator::FieldsBoxClick(int row) {
    if (row < 0 || row >= FieldsBox->count() || row == kSeparator)
        return;
    QListWidgetItem *item = FieldsBox->item(row);
    if (!rowEnabled(item))
        return;
    if (row == kAllFields) {
        for (int i = kFirstField; i < FieldsBox->count(); ++i)
            setRowEnabled(FieldsBox->item(i), !rowEnabled(FieldsBox->item(i)));
    }
    flipCheck(item);
    MakeUpSQL();
}

void TGenerator::MakeUpSQL() {
    if (FieldsBox->count() == 0)
        return; // no table chosen yet
    const bool all = FieldsBox->item(kAllFields)->checkState() == Qt::Checked;
    QStringList fields;
    for (int i = kFirstField; i < FieldsBox->count(); ++i) {
        const QListWidgetItem *item = FieldsBox->item(i);
        if (all || item->checkState() == Qt::Checked)
            fields << item->text();
    }
    const QString table = chosenTable();
    const QStringList lines = GeneratedStatement(
        static_cast<StatementType>(std::clamp(typeIndex(), 0, 3)), table, fields, WCB->isChecked());
    SQL->setText(lines.join(QLatin1Char('\n')));
}

} // namespace velmoor::workbench
