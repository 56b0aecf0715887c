// The names of the workbench's values in its settings group.
#pragma once

#include <QString>

namespace velmoor::workbench::names {

inline constexpr const char *kGroup = "Plugins/SQL";

inline constexpr const char *kPath = "Path";
// Written as an integer when the Options menu changes the count; the window holds it in one byte,
// so counts above 255 are refused before they get here.
inline constexpr const char *kScriptCount = "SQL Scripts count";
inline constexpr const char *kPageIndex = "Page index";
// The alias to select at start: FillAliases matches it against the alias list without regard to
// letter case, and falls back to the first alias.
inline constexpr const char *kDB = "DB";
inline constexpr const char *kTableFilter = "Table - Filter";
inline constexpr const char *kTableFindStr = "Table - FindStr";
inline constexpr const char *kTableWordWarp = "Table - Word warp";
// Written together with kSqlFontSize each time the Options menu changes the script font.
inline constexpr const char *kSqlFontName = "SQL - FontName";
inline constexpr const char *kSqlFontSize = "SQL - FontSize";
inline constexpr const char *kErrorsFontName = "Errors - FontName";
inline constexpr const char *kErrorsFontSize = "Errors - FontSize";
inline constexpr const char *kShowSql = "Show SQL";
inline constexpr const char *kIncludeWhere = "IncludeWhere";

// Suffixes of the values of SQL page N, named "SQL" + N + suffix.
inline constexpr const char *kQuery = " - Query";
inline constexpr const char *kParamCount = " - ParamCount";
inline constexpr const char *kParamNames = " - ParamNames";
inline constexpr const char *kParamValues = " - ParamValues";
inline constexpr const char *kFilter = " - Filter";
inline constexpr const char *kFindStr = " - FindStr";
inline constexpr const char *kWordWarp = " - Word warp";
inline constexpr const char *kEditable = " - Editable";

// For example, page(3, kQuery) gives "SQL3 - Query".
inline QString page(int n, const char *suffix) {
    return QStringLiteral("SQL") + QString::number(n) + QLatin1String(suffix);
}

// Latin-1 is enough: every name here is plain ASCII.
inline QString s(const char *name) {
    return QString::fromLatin1(name);
}

} // namespace velmoor::workbench::names
