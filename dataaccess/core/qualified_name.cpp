#include "qualified_name.h"

namespace velmoor::da::detail {

QString listedNamePart(const QString &part) {
    // Bare names stay as they always were listed; only a name that would
    // read back as something else is quoted.
    if (!part.contains(u'.') && !part.contains(u'"'))
        return part;
    QString inner = part;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList splitListedName(const QString &name) {
    QStringList parts;
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (true) {
        QString part;
        if (i < n && name.at(i) == u'"') {
            // A quoted part runs to the quote that is not doubled.
            ++i;
            while (true) {
                if (i >= n)
                    return {}; // unclosed quote
                if (name.at(i) == u'"') {
                    if (i + 1 < n && name.at(i + 1) == u'"') {
                        part += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += name.at(i++);
            }
            if (i < n && name.at(i) != u'.')
                return {}; // text after the closing quote
        } else {
            const qsizetype dot = name.indexOf(u'.', i);
            const qsizetype end = dot < 0 ? n : dot;
            part = name.mid(i, end - i);
            if (part.contains(u'"'))
                return {}; // a bare part never holds a quote
            i = end;
        }
        // PostgreSQL has no empty identifiers, so ".x", "x." and "" are not
        // schema-qualified names.
        if (part.isEmpty())
            return {};
        parts << part;
        if (i >= n)
            return parts;
        ++i; // the dot between parts
    }
}

} // namespace velmoor::da::detail
