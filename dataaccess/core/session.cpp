#include "velmoor/dataaccess/session.h"

#include "database_state.h"
#include "engine.h"
#include "secret_entries.h"

#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace velmoor::da {

namespace {

// The default session while it lives. The shutdown routines look here:
// they may run after its destructor.
Session *liveSession = nullptr;
bool shutdownArranged = false;

// Closes the session's databases while Qt SQL still works.
void closeDatabasesNow() {
    if (!liveSession)
        return;
    // Nothing may escape a routine that runs at exit.
    try {
        liveSession->closeAll();
    } catch (...) {
    }
}

// At exit, or when the library that holds the session is unloaded. It was
// registered after Qt SQL had made its globals, so at exit it runs before
// they go; at an unload Qt stays whole.
void closeDatabasesAtExit() {
    // An unloaded library leaves no routine behind for the application
    // object to call into.
    qRemovePostRoutine(&closeDatabasesNow);
    closeDatabasesNow();
}

// Arranged once the first database connected, so Qt SQL's globals exist:
// closing must come before they go. The application object's post routine
// closes first when the application goes before the process ends.
void arrangeShutdown() {
    if (shutdownArranged)
        return;
    shutdownArranged = true;
    // In this order: Qt's list of post routines then exists before the exit
    // routine, so it is still there when the exit routine edits it.
    qAddPostRoutine(&closeDatabasesNow);
    std::atexit(&closeDatabasesAtExit);
}

} // namespace

Session::Session() {
    liveSession = this;
}

Session::~Session() {
    liveSession = nullptr;
    // Static destruction: Qt SQL may be gone already, so only drop what is
    // ours. A database still here was not closed by the shutdown routines;
    // it forgets its connection instead of closing it.
    for (auto &db : databases_) {
        db->d_->connected = false;
        db->d_->connectionName.clear();
    }
    databases_.clear();
}

Session &Session::defaultSession() {
    static Session session;
    return session;
}

QStringList Session::aliasNames() const {
    QStringList names = AliasFile::load(AliasFile::defaultPath()).names();
    // The engines' own aliases (ODBC data sources) too; one of the file
    // wins a name.
    for (const QString &own : detail::ownAliasNames())
        if (!names.contains(own, Qt::CaseInsensitive))
            names << own;
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList Session::aliasParams(const QString &aliasName) const {
    const AliasFile file = AliasFile::load(AliasFile::defaultPath());
    QList<AliasFile::Entry> entries;
    if (file.contains(aliasName)) {
        entries = file.entries(aliasName);
    } else {
        // An engine's own alias's entries (a data source's odbc.ini section).
        QString own;
        const DatabaseKind kind = detail::ownAliasKind(aliasName, &own);
        if (kind == DatabaseKind::Unknown)
            throw Error(QStringLiteral("Unknown database: %1").arg(aliasName));
        entries = detail::engineFor(kind).ownAliasEntries(own);
    }
    QStringList lines;
    for (const auto &e : entries)
        if (!detail::isPasswordEntry(e.first)) // PWD of an ODBC alias too
            lines << e.first + u'=' + e.second;
    return lines;
}

Database *Session::findDatabase(const QString &name) const {
    // The local database has no name; no alias finds it.
    if (name.trimmed().isEmpty())
        return nullptr;
    for (const auto &db : databases_)
        if (db->databaseName().compare(name, Qt::CaseInsensitive) == 0)
            return db.get();
    return nullptr;
}

Database &Session::openDatabase(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw Error(QStringLiteral("Database name missing"));
    Database *db = findDatabase(trimmed);
    if (!db) {
        if (!AliasFile::load(AliasFile::defaultPath()).contains(trimmed) &&
            detail::ownAliasKind(trimmed) == DatabaseKind::Unknown)
            throw Error(QStringLiteral("Unknown database: %1").arg(trimmed));
        databases_.push_back(std::unique_ptr<Database>(new Database(*this, trimmed)));
        db = databases_.back().get();
    }
    if (detail::connectionLost(*db))
        db->setConnected(false); // the server went away: its data sets close, then reconnect
    db->setConnected(true);
    arrangeShutdown();
    return *db;
}

Database &Session::localDatabase() {
    Database *local = nullptr;
    for (const auto &db : databases_)
        if (detail::stateOf(*db).local && db->databaseName().isEmpty())
            local = db.get();
    if (!local) {
        databases_.push_back(std::unique_ptr<Database>(new Database(*this, Database::Local{})));
        local = databases_.back().get();
    }
    local->setConnected(true);
    arrangeShutdown();
    return *local;
}

void Session::closeAll() {
    for (auto &db : databases_)
        db->setConnected(false);
    databases_.clear();
}

QStringList Session::tableNames(const QString &databaseName) {
    return openDatabase(databaseName).tableNames();
}

} // namespace velmoor::da
