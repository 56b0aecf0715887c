// The database connection: the alias list, connecting and disconnecting,
// and everything on the window that shows the connection.

#include "app_builder.h"

#include "kit/dialogs.h"
#include "kit/image_list.h"
#include "kit/settings_store.h"
#include "login_prompt.h"
#include "sql/page_names.h"
#include "settings_names.h"

#include <velmoor/dataaccess/database.h>
#include <velmoor/dataaccess/error.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/session.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

const QString kConnectCaption = QStringLiteral("Connect              (Alt+C)");
const QString kDisconnectCaption = QStringLiteral("Disconnect           (Alt+C)");

// The value of one "NAME=value" line of the alias parameters.
QString paramValue(const QStringList &params, const QString &name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString();
}

// A password never reaches the menu, whatever the alias file holds.
bool isSecret(const QString &line) {
    return line.section(QLatin1Char('='), 0, 0)
        .contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
}

// A connect that opened the database and then failed closes it again, so
// that nothing is left half-connected; a database that was open before the
// attempt is not this window's to close.
void closeAfterFailure(da::Database *opened, bool wasOpen) {
    if (!opened || wasOpen)
        return;
    try {
        opened->setConnected(false);
    } catch (const std::exception &) {
        // Closing a connection that just failed may fail as well; the
        // first error is the one the user sees.
    }
}

} // namespace

void TAppBuilder::FillAliases() {
    auto &session = da::Session::defaultSession();
    session.setLoginPrompt(&dialogLoginPrompt());
    const QStringList aliases = session.aliasNames();
    DBBox->addItems(aliases);
    // Alias names are matched without regard to letter case everywhere else.
    const QString storedName = Settings->ReadString(names::s(names::kDB), QString());
    int stored = -1;
    for (int i = 0; i < aliases.size() && stored < 0; ++i)
        if (aliases[i].compare(storedName, Qt::CaseInsensitive) == 0)
            stored = i;
    DBBox->setCurrentIndex(stored >= 0 ? stored : (aliases.isEmpty() ? -1 : 0));
}

void TAppBuilder::SetConnectLook(bool connected) {
    const QIcon image = MyImages->icon(connected ? ImageList::Disconnect : ImageList::Connect);
    ConnectBtn->setIcon(image);
    ConnectBtn->setToolTip(connected ? kDisconnectCaption : kConnectCaption);
    mnConnect->setIcon(image);
    mnConnect->setText(connected ? kDisconnectCaption : kConnectCaption);
}

void TAppBuilder::ConnectBtnClick() {
    // Disconnecting would close the data set an export is writing.
    if (ExportRunning())
        return;
    if (Connected()) {
        DB->setConnected(false);
        TableBox->clear();
        TableFindCombo->clear();
        TableFindEdit->clear();
        TableFilterEdit->clear();
        SetConnectLook(false);
        setWindowTitle(productTitle());
    } else {
        const QString alias = DBBox->currentText();
        auto &session = da::Session::defaultSession();
        // A database of this alias that is already open (another window's)
        // stays open whatever happens here.
        const da::Database *known = session.findDatabase(alias.trimmed());
        const bool wasOpen = known && known->connected();
        da::Database *opened = nullptr;
        try {
            // Everything is read before anything is shown, so that a connect
            // that fails at any step leaves the window exactly as it was.
            // Connecting and reading the catalog may take a while (a
            // folder of thousands of tables, a server far away): the window
            // paints meanwhile, and Stop ends what can be stopped.
            QStringList tables;
            RunLong([&] {
                opened = &session.openDatabase(alias);
                tables = session.tableNames(alias);
            });
            // SQLite's schema table is no table of the user's: a database
            // without tables leaves the list empty.
            if (opened->kind() == da::DatabaseKind::SQLite)
                tables.removeAll(QStringLiteral("sqlite_master"));
            const QStringList params = session.aliasParams(alias);

            DB = opened;
            for (int N = 1; N <= ScriptCount; ++N)
                if (auto *q = PageControl<da::Query>(pagenames::kQuery, N))
                    q->setDatabaseName(DB->databaseName());
            {
                // Filling the list here is not the user's choice: no change
                // handler may open a table.
                const QSignalBlocker blockTables(TableBox);
                TableBox->clear();
                TableBox->addItems(tables);
                TableBox->setCurrentIndex(TableBox->count() > 0 ? 0 : -1);
            }
            setWindowTitle(productTitle() + QStringLiteral(" (User: ") +
                           paramValue(params, QStringLiteral("USER NAME")) +
                           QStringLiteral(" Server: ") +
                           paramValue(params, QStringLiteral("SERVER NAME")) + QLatin1Char(')'));
            mnParams->clear();
            for (const QString &line : params)
                if (!isSecret(line))
                    mnParams->addAction(line);
            SetConnectLook(true);
            // Files of a folder alias that could not be read: connected
            // without them, and told which.
            if (!DB->connectNotice().isEmpty())
                dialogs().message(this, DB->connectNotice());
        } catch (const da::Error &e) {
            closeAfterFailure(opened, wasOpen);
            dialogs().message(this, QStringLiteral("ERROR!\n\r") + e.message());
        } catch (const std::exception &e) {
            closeAfterFailure(opened, wasOpen);
            dialogs().message(this,
                              QStringLiteral("ERROR!\n\r") + QString::fromLocal8Bit(e.what()));
        }
    }
    const bool connected = Connected();
    mnExecute->setEnabled(connected);
    SQLScripts->setEnabled(connected);
    if (CurExecBtn)
        CurExecBtn->setEnabled(connected);
    if (CurHelpBtn)
        CurHelpBtn->setEnabled(connected);
}

} // namespace velmoor::workbench
