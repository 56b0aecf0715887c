#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace velmoor::da {

class Database;
class LoginPrompt;

// The default session: aliases, the databases opened by alias name, and the
// hourglass switch. It lives as long as the library is loaded, so a
// connection outlives the window that opened it.
//
// Its databases close while Qt still works: when the application object
// goes, or at exit or unload before Qt SQL's own globals go. The destructor
// itself (static destruction) touches no Qt SQL object.
class Session {
public:
    static Session &defaultSession();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Alias names, sorted without regard to letter case. The alias file is
    // read at every call, so edits show up at the next call.
    QStringList aliasNames() const;
    // "NAME=value" lines in file order, never a password. Raises for an
    // unknown alias.
    QStringList aliasParams(const QString &aliasName) const;

    // The session's database for that name, connected; a new one bound to
    // the alias when the session has none. Raises for an empty or unknown
    // name, a failed connection and a cancelled login.
    Database &openDatabase(const QString &name);
    // The session's database for that name, or nullptr; connects nothing.
    Database *findDatabase(const QString &name) const;

    // The in-memory SQLite database through which tables named by a full
    // path (no alias) are read, connected; it has no alias name and is not
    // found by findDatabase.
    Database &localDatabase();
    // Disconnects and forgets every database (data sets close).
    void closeAll();

    // Table names of the database opened for that name (pattern "*", with
    // extensions, with system tables). SQLite: tables and views, then its
    // system tables. PostgreSQL: tables and views on the search path by bare
    // name and the others schema-qualified, then the system catalog's. Each
    // group sorted.
    QStringList tableNames(const QString &databaseName);

    // Not owned; nullptr means nobody can answer, so a demanded login fails.
    void setLoginPrompt(LoginPrompt *prompt) { prompt_ = prompt; }
    LoginPrompt *loginPrompt() const { return prompt_; }

    // When on, a wait cursor shows while a data-access call runs.
    bool sqlHourGlass() const { return hourGlass_; }
    void setSqlHourGlass(bool on) { hourGlass_ = on; }

    // Shows (busy) or hides the wait cursor around a data-access call and
    // answers whether it showed one. The layer has no GUI of its own: the
    // views library installs one; without it nothing shows. Called from
    // whatever thread runs the call.
    using BusyIndicator = bool (*)(bool busy);
    void setBusyIndicator(BusyIndicator indicator) { busyIndicator_ = indicator; }
    BusyIndicator busyIndicator() const { return busyIndicator_; }

private:
    Session();
    std::vector<std::unique_ptr<Database>> databases_;
    LoginPrompt *prompt_ = nullptr;
    bool hourGlass_ = true;
    std::atomic<BusyIndicator> busyIndicator_{nullptr};
};

} // namespace velmoor::da
