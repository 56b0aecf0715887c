#include "scripts/folder_rule.h"

namespace velmoor::workbench {

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// A drive colon is the second character after a letter; elsewhere a colon is
// an ordinary character of a file name on this platform.
bool isDriveColon(const QString &name, qsizetype at) {
    return at == 1 && name[at] == QLatin1Char(':') && name[0].isLetter();
}

} // namespace

QString FolderOf(const QString &fileName) {
    qsizetype end = -1; // index of the last separator or drive colon
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        if (isSeparator(fileName[i]) || isDriveColon(fileName, i)) {
            end = i;
            break;
        }
    }
    if (end < 0)
        return QString();
    // The separator goes, unless it is the first character or follows a drive
    // colon or another separator: then it is the root's own.
    if (end > 0 && isSeparator(fileName[end]) && !isSeparator(fileName[end - 1]) &&
        !isDriveColon(fileName, end - 1))
        return fileName.left(end);
    return fileName.left(end + 1);
}

} // namespace velmoor::workbench
