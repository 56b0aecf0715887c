#pragma once

#include "velmoor/dataaccess/database_kind.h"

#include <QString>
#include <QStringList>

namespace velmoor::da::detail {

// What the layer needs to know of a statement's text before it runs it
// again or builds on it: its bare words, its statement separators and its
// brackets, with literals, quoted names and comments passed over by the
// rules of the database that will read it. A small tokenizer, not a parser:
// it answers only questions that its tokens settle.
struct SqlShape {
    QStringList words;      // bare words outside literals and comments, in capitals
    bool separated = false; // a ';' with more text after it
    bool semicolon = false; // a ';' anywhere outside literals and comments
    bool underflow = false; // a ')' closed a bracket the text did not open
    int openBrackets = 0;   // '(' left open at the end
};

SqlShape sqlShape(const QString &sql, DatabaseKind kind);

// Length of a PostgreSQL dollar-quote tag ("$$", "$body$") starting at i,
// 0 if none starts there.
qsizetype dollarTagLength(const QString &s, qsizetype i);

// A filter goes between the brackets of "WHERE (...)": it must be one
// condition, closing no bracket it did not open and holding no second
// statement.
bool isOneCondition(const QString &filter, DatabaseKind kind);

// Whether running the statement again can change nothing: one query
// statement (SELECT, VALUES, TABLE, WITH) whose words name no data change,
// no lock, no sequence step and no new table. Text rules only, so that a
// function with side effects hidden behind a plain SELECT passes: where the
// database can, the layer runs such re-runs read-only as well.
bool readsOnly(const QString &sql, DatabaseKind kind);

} // namespace velmoor::da::detail
