#include "velmoor/dataaccess/session.h"

#include "database_state.h"

#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <algorithm>

namespace velmoor::da {

Session::Session() = default;

Session::~Session() {
    // Static destruction: the application object may be gone, so only drop
    // what is ours without signalling anyone.
    databases_.clear();
}

Session &Session::defaultSession() {
    static Session session;
    return session;
}

QStringList Session::aliasNames() const {
    QStringList names = AliasFile::load(AliasFile::defaultPath()).names();
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList Session::aliasParams(const QString &aliasName) const {
    const AliasFile file = AliasFile::load(AliasFile::defaultPath());
    if (!file.contains(aliasName))
        throw Error(QStringLiteral("Unknown database: %1").arg(aliasName));
    QStringList lines;
    for (const auto &e : file.entries(aliasName))
        lines << e.first + u'=' + e.second;
    return lines;
}

Database *Session::findDatabase(const QString &name) const {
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
        if (!AliasFile::load(AliasFile::defaultPath()).contains(trimmed))
            throw Error(QStringLiteral("Unknown database: %1").arg(trimmed));
        databases_.push_back(std::unique_ptr<Database>(new Database(*this, trimmed)));
        db = databases_.back().get();
    }
    if (detail::connectionLost(*db))
        db->setConnected(false); // the server went away: its data sets close, then reconnect
    db->setConnected(true);
    return *db;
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
