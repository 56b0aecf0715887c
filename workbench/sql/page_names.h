// The component names of the controls of SQL page N: a fixed prefix and N
// in decimal ("SQLScript" and 12 name page 12's editor).
#pragma once

#include <QString>

namespace velmoor::workbench::pagenames {

// Each prefix is joined with a page number by name(), and sql_page.cpp names every control of a
// page this way, so the same control on two pages differs only in its trailing number.
inline constexpr const char *kQuery = "q";
inline constexpr const char *kSheet = "tsSQL";
inline constexpr const char *kPages = "pcSQL";
inline constexpr const char *kOpenScript = "btnOpenScript";
inline constexpr const char *kSaveScript = "btnSaveScript";
inline constexpr const char *kHelpSql = "btnHelpSQL";
inline constexpr const char *kExecScript = "btnExecScript";
inline constexpr const char *kEditable = "cbEditable";
inline constexpr const char *kDebug = "cbDebug";
inline constexpr const char *kScriptSheet = "tsScript";
inline constexpr const char *kErrors = "Errors";
inline constexpr const char *kErrorSplitter = "ESplitter";
inline constexpr const char *kParamGrid = "ParamGrid";
inline constexpr const char *kParamSplitter = "PSplitter";
inline constexpr const char *kScript = "SQLScript";
inline constexpr const char *kResultSheet = "tsResult";
inline constexpr const char *kFilter = "Filter";
inline constexpr const char *kFindEdit = "FindEdit";
inline constexpr const char *kFindCombo = "FindCombo";
inline constexpr const char *kFilterBtn = "btnFilter";
inline constexpr const char *kFindBtn = "btnFind";
inline constexpr const char *kMemoCombo = "MemoCombo";
inline constexpr const char *kDisplayMemo = "cbDisplayMemo";
inline constexpr const char *kWordWarp = "cbWordWarp";
inline constexpr const char *kDBMemo = "DBMemo";
// The result tab's splitter takes the bare prefix, so page 1's is "Splitter1".
inline constexpr const char *kResultSplitter = "Splitter";
inline constexpr const char *kDBGrid = "DBGrid";

// No separator goes between prefix and number: "q" with 12 gives "q12". A prefix ending in a digit
// would run into the number, so "q1" with 2 would also give "q12".
inline QString name(const char *prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

} // namespace velmoor::workbench::pagenames
