#pragma once

#include "select_plan.h"

#include <QString>

namespace velmoor::da::detail {

// Builds the statements the engine runs from a select spec and a filter.
// Filters and queries are wrapped as subqueries so that the expression sees
// the result's column names.
QString readStatement(const SelectPlan &spec, const QString &filter);
QString countStatement(const SelectPlan &spec, const QString &filter);
// The read statement starting at a row; offset 0 gives readStatement.
QString readStatementFrom(const SelectPlan &spec, const QString &filter, int offset,
                          bool offsetNeedsLimit);
// Statement text without trailing blanks and semicolons, so it can be wrapped.
QString trimStatement(const QString &sql);

} // namespace velmoor::da::detail
