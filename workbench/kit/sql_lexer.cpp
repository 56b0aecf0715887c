#include "sql_lexer.h"

#include <QColor>
#include <QFont>

namespace velmoor::workbench {

namespace {

// Scintilla matches these lower case.
constexpr const char *kReservedWords =
    "all alter and any as asc begin between body by case check close cluster column comment "
    "commit connect constant constraint create current cursor declare default delete desc "
    "distinct drop else elsif end escape exception exists exit fetch for foreign from function "
    "goto grant group having if in index inner insert intersect into is join key left like "
    "limit loop minus natural not null of on open or order outer package pragma primary "
    "procedure raise references replace return returning revoke right rollback rowtype "
    "savepoint select sequence set start table then to trigger truncate type union unique "
    "update using values view when where while with";

constexpr const char *kFunctions =
    "abs avg cast ceil coalesce concat count current_date current_timestamp decode extract "
    "floor greatest instr least length lower lpad ltrim max min mod nullif nvl nvl2 power "
    "replace round rpad rtrim sign sqrt substr substring sum sysdate to_char to_date "
    "to_number trim trunc upper";

constexpr const char *kDefaultPackage = "dbms_output dbms_sql put_line standard utl_file";

constexpr const char *kExceptions =
    "cursor_already_open dup_val_on_index invalid_cursor invalid_number login_denied "
    "no_data_found not_logged_on others program_error rowtype_mismatch storage_error "
    "timeout_on_resource too_many_rows value_error zero_divide";

constexpr const char *kDataTypes =
    "bigint binary_integer blob boolean char character clob date datetime decimal double "
    "float int integer long number numeric nvarchar2 pls_integer raw real smallint text "
    "time timestamp varchar varchar2";

} // namespace

SqlLexer::SqlLexer(QObject *parent) : QsciLexerSQL(parent) {}

const char *SqlLexer::keywords(int set) const {
    switch (set) {
    case 1:
        return kReservedWords;
    case 5:
        return kFunctions;
    case 6:
        return kDefaultPackage;
    case 7:
        return kExceptions;
    case 8:
        return kDataTypes;
    default:
        return QsciLexerSQL::keywords(set);
    }
}

QString SqlLexer::description(int style) const {
    switch (style) {
    case Function:
        return QStringLiteral("Functions");
    case DefaultPackage:
        return QStringLiteral("Default package");
    case Exception:
        return QStringLiteral("Exceptions");
    case DataType:
        return QStringLiteral("Data types");
    case TableOrProcedure:
        return QStringLiteral("Table names and procedures");
    default:
        return QsciLexerSQL::description(style);
    }
}

QColor SqlLexer::defaultColor(int style) const {
    switch (style) {
    case Keyword:
        return QColor(0, 0, 160);
    case Function:
        return QColor(128, 0, 128);
    case DefaultPackage:
        return QColor(0, 110, 110);
    case Exception:
        return QColor(192, 0, 0);
    case DataType:
        return QColor(0, 110, 0);
    case TableOrProcedure:
        return QColor(120, 72, 0);
    default:
        return QsciLexerSQL::defaultColor(style);
    }
}

QFont SqlLexer::defaultFont(int style) const {
    QFont font = QsciLexerSQL::defaultFont(style);
    font.setBold(style == Keyword || style == DataType);
    return font;
}

} // namespace velmoor::workbench
