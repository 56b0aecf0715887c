#include "velmoor/dataaccess/query.h"

#include "data_set_state.h"
#include "database_state.h"
#include "engine.h"
#include "row_address.h"
#include "row_source.h"
#include "select_plan.h"
#include "sql_text.h"
#include "velmoor/dataaccess/alias_file.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/sql_params.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace velmoor::da {

namespace {

// The path of "DELETE FROM path" (the path quoted as an identifier, or
// bare up to the end), the statement that empties a local table; empty for
// any other statement.
QString emptiedLocalTable(const QString &sql) {
    static const QRegularExpression statement(
        QStringLiteral(R"re(^\s*DELETE\s+FROM\s+(?:"((?:[^"]|"")+)"|([^"\s].*?))\s*;?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = statement.match(sql);
    if (!m.hasMatch())
        return {};
    return m.hasCaptured(1) ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                            : m.captured(2);
}

PlaceholderStyle styleFor(const Database &db) {
    return detail::engineFor(db.kind()).placeholderStyle();
}

// The session's database of that name knows its kind even unconnected (from
// its alias); else the alias file says. No name, or an alias without a
// usable TYPE, gives the generic rules.
SqlDialect dialectNamed(const QString &databaseName) {
    if (databaseName.isEmpty())
        return SqlDialect::Generic;
    if (const Database *db = Session::defaultSession().findDatabase(databaseName))
        return sqlDialectOf(db->kind());
    const AliasFile aliases = AliasFile::load(AliasFile::defaultPath());
    return sqlDialectOf(databaseKindFromText(aliases.value(databaseName, QStringLiteral("TYPE"))));
}

// A parameter without a value goes to the database as NULL.
QVariantList boundValues(const ParsedSql &parsed, PlaceholderStyle style, const Params &params) {
    return parsed.bindings(style, [&](int i) {
        const Param *p = params.find(parsed.names.at(i));
        return p ? p->value() : QVariant();
    });
}

// A live result needs one table, no joins, groups or set operations, and
// plain columns: then each row is one record of that table.
struct SimpleSelect {
    QString table;
    qsizetype fromAt = -1;
};

SimpleSelect simpleSelect(const QString &statement) {
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^\s*SELECT\s+(?!DISTINCT\b)([^()]*?)\s+FROM\s+)"
            R"(((?:"(?:[^"]|"")+"|[A-Za-z_][\w$]*)(?:\.(?:"(?:[^"]|"")+"|[A-Za-z_][\w$]*))?))"
            R"((?:\s+(?:AS\s+)?(?!WHERE\b|ORDER\b)[A-Za-z_]\w*)?)"
            R"((?:\s+(?:WHERE|ORDER\s+BY)\b.*)?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression forbidden(
        QStringLiteral(
            R"(\b(JOIN|GROUP|UNION|INTERSECT|EXCEPT|HAVING|LIMIT|OFFSET)\b|\(\s*SELECT\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = shape.match(statement);
    if (!m.hasMatch() || forbidden.match(statement).hasMatch())
        return {};
    return {m.captured(2), m.capturedStart(2) - 0};
}

} // namespace

Query::Query(QObject *parent) : DataSet(parent) {}
Query::~Query() = default;

QStringList Query::sql() const {
    return lines_;
}

void Query::setSql(const QStringList &lines) {
    if (active())
        close();
    lines_ = lines;
    readFor_ = databaseName();
    readBy_ = dialectNamed(readFor_);
    params_.rebuild(parseSqlParams(sqlText(), readBy_).names);
}

Params &Query::params() {
    followDatabaseName();
    return params_;
}

const Params &Query::params() const {
    followDatabaseName();
    return params_;
}

SqlDialect Query::sqlDialect() const {
    followDatabaseName();
    return readBy_;
}

void Query::followDatabaseName() const {
    // The alias file is read only when the name changed, not at every look.
    if (readFor_ != databaseName()) {
        readFor_ = databaseName();
        readBy(dialectNamed(readFor_));
    }
}

void Query::readBy(SqlDialect dialect) const {
    if (dialect == readBy_)
        return;
    readBy_ = dialect;
    const Params before = params_;
    params_.rebuild(parseSqlParams(sqlText(), dialect).names);
    // A value set before the rules were known stays with its name.
    for (int i = 0; i < params_.count(); ++i)
        if (const Param *old = before.find(params_.at(i).name()))
            params_.at(i).setValue(old->value(), old->dataType());
}

QString Query::sqlText() const {
    return lines_.join(u'\n');
}

void Query::setSqlText(const QString &text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    if (normal.endsWith(u'\n'))
        lines.removeLast();
    setSql(lines);
}

Param &Query::paramByName(const QString &name) {
    if (Param *p = params().find(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

bool Query::canModify() const {
    // Asked for, and granted when the open statement turned out to be simple.
    return requestLive_ && (!active() || !state().spec.editTable.isEmpty());
}

namespace {

// Blanks alone are no statement. SQLite refuses them, but PostgreSQL answers
// an empty query as if a statement had run without rows; both say the same.
void refuseBlank(const QString &text) {
    if (text.trimmed().isEmpty())
        throw Error(QStringLiteral("The statement is empty"));
}

} // namespace

detail::SelectPlan Query::selectPlan(Database &db) const {
    refuseBlank(sqlText());
    detail::SelectPlan spec;
    readFor_ = databaseName();
    readBy(sqlDialectOf(db.kind()));
    const ParsedSql parsed = parseSqlParams(sqlText(), readBy_, styleFor(db));
    spec.source = parsed.statement;
    spec.values = boundValues(parsed, styleFor(db), params_);
    if (!requestLive_)
        return spec;
    const SimpleSelect simple = simpleSelect(spec.source);
    if (simple.table.isEmpty())
        return spec;
    // Any other statement, and one over a view, stays read-only. The
    // select list may hold expressions, so what identifies a record goes
    // into hidden columns of its own, after the ones asked for.
    const QString hidden =
        detail::planEditing(spec, detail::recordIdentity(db, simple.table), simple.table, false);
    if (hidden.isEmpty())
        return spec;
    const qsizetype from =
        spec.source.lastIndexOf(QRegularExpression(QStringLiteral(R"(\s+FROM\s)"),
                                                   QRegularExpression::CaseInsensitiveOption),
                                simple.fromAt);
    spec.source = spec.source.left(from) + hidden + spec.source.mid(from);
    return spec;
}

void Query::execSql() {
    if (active())
        close();
    refuseBlank(sqlText());
    // Without a database, "DELETE FROM path" empties a local table (its
    // records marked deleted, as the format does); any other statement
    // needs a database.
    if (databaseName().trimmed().isEmpty()) {
        const QString path = emptiedLocalTable(sqlText());
        if (!path.isEmpty()) {
            Database &local = Session::defaultSession().localDatabase();
            detail::engineFor(local.kind()).prepareTable(local, path);
            QSqlQuery q = detail::runStatement(
                local, QStringLiteral("DELETE FROM ") + local.quoteIdentifier(path), {}, true);
            rowsAffected_ = q.numRowsAffected();
            return;
        }
    }
    Database &db = Session::defaultSession().openDatabase(databaseName());
    readFor_ = databaseName();
    readBy(sqlDialectOf(db.kind()));
    const ParsedSql parsed = parseSqlParams(sqlText(), readBy_, styleFor(db));
    const QVariantList values = boundValues(parsed, styleFor(db), params_);
    // Where Qt's driver waits for the server without a look back, a long
    // call (emptying a large table, say) goes through the engine's own
    // calls, where it can be watched and stopped.
    qint64 changed = 0;
    if (values.isEmpty() && LongCall::current() && db.connected() &&
        detail::engineFor(db.kind()).runWatched(db, parsed.statement, changed)) {
        rowsAffected_ = int(changed);
        return;
    }
    QSqlQuery q = detail::runStatement(db, parsed.statement, values, true);
    rowsAffected_ = q.numRowsAffected();
}

} // namespace velmoor::da
