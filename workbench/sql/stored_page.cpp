#include "stored_page.h"

#include "kit/settings_store.h"
#include "param_grid.h"
#include "window/settings_names.h"

#include <algorithm>
#include <functional>

namespace velmoor::workbench {

namespace {

// Far more rows than any script has parameters.
constexpr int kMaxStoredParams = 9999;

} // namespace

int storedParamRows(const SettingsStore &settings, int N) {
    const int count = settings.ReadInteger(names::page(N, names::kParamCount), 0);
    if (count < 1)
        return 0;
    // Lines hold the heading row too.
    const qsizetype lines =
        std::max(splitLines(settings.ReadString(names::page(N, names::kParamNames), {})).size(),
                 splitLines(settings.ReadString(names::page(N, names::kParamValues), {})).size());
    const qsizetype bound = std::max<qsizetype>(kMaxStoredParams, lines - 1);
    return int(std::min<qsizetype>(count, bound));
}

QStringList storedParamColumn(const QString &stored, int rows) {
    const QStringList lines = splitLines(stored);
    QStringList column;
    column.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (row >= lines.size())
            column << QString();
        else
            column << (lines[row].isEmpty() ? QStringLiteral(" ") : lines[row]);
    }
    return column;
}

void saveUnbuiltPage(SettingsStore &settings, int N) {
    // A value the settings hold is what the page read and would write back
    // unchanged: it stays as it is. Only the missing ones are written, so a
    // window of hundreds of pages closes as fast as before once they are
    // all stored.
    auto complete = [&](const char *suffix, const std::function<QString()> &built) {
        const QString name = names::page(N, suffix);
        if (!settings.contains(name))
            settings.WriteString(name, built());
    };
    // The grid a built page would hold: the heading over the stored rows.
    auto rows = [&] { return storedParamRows(settings, N) + 1; };
    auto column = [&](const char *suffix, const char *heading) {
        return [&settings, &rows, N, suffix, heading] {
            QStringList cells =
                storedParamColumn(settings.ReadString(names::page(N, suffix), {}), rows());
            cells[0] = QString::fromLatin1(heading);
            return joinLines(cells);
        };
    };
    // In the order a built page writes them.
    complete(names::kParamNames, column(names::kParamNames, kParameterHeading));
    complete(names::kParamValues, column(names::kParamValues, kValueHeading));
    complete(names::kParamCount, [&] { return QString::number(rows() - 1); });
    complete(names::kQuery, [] { return QStringLiteral("!"); });
    complete(names::kFilter, [] { return QString(); });
    complete(names::kFindStr, [] { return QString(); });
    complete(names::kWordWarp, [] { return QStringLiteral("1"); });
    complete(names::kEditable, [] { return QStringLiteral("0"); });
}

} // namespace velmoor::workbench
