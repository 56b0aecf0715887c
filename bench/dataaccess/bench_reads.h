#pragma once

// The layer's read of a table as the benchmarks time it.
#include <QString>

#include <cstdint>

namespace velmoor::bench {

// QString: fieldText, as the views take it; Utf8: fieldUtf8, as the export
// writes it without making a QString.
enum class Text { QString, Utf8 };

// Opens the table, takes the text of every field of `limit` rows (all when
// negative) and closes it again; answers the text bytes taken.
int64_t layerRead(const QString &alias, int64_t limit, Text as = Text::QString,
                  const QString &table = QStringLiteral("big"));

} // namespace velmoor::bench
