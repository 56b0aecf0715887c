/*
 * Keeps one process-wide map from a folder's cleaned absolute path to a code page name, under one
 * mutex; setFolderCodePage normalizes and checks a name before storing or removing it, and
 * defaultCodePageFor looks up the file's folder, else the system code page.
 */
#include "local_code_pages.h"

#include "codepage/code_page.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace velmoor::da::detail {

namespace {

std::mutex mutex;

QHash<QString, std::string> &folders() {
    static QHash<QString, std::string> known;
    return known;
}

// Relative and dotted spellings of one folder map to one entry.
QString key(const QString &folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

bool setFolderCodePage(const QString &folder, const QString &codePage) {
    const QString trimmed = codePage.trimmed();
    bool number = false;
    trimmed.toInt(&number);
    // A bare number gains "CP": " 866 " becomes "CP866".
    const std::string name = (number ? QStringLiteral("CP") + trimmed : trimmed).toStdString();
    if (!name.empty() && !codepage::CodePage::isKnown(name))
        return false;
    const std::lock_guard lock(mutex);
    if (name.empty())
        folders().remove(key(folder));
    else
        folders().insert(key(folder), name);
    return true;
}

std::string defaultCodePageFor(const QString &path) {
    {
        const std::lock_guard lock(mutex);
        const auto it = folders().constFind(key(QFileInfo(path).absolutePath()));
        if (it != folders().cend())
            return *it;
    }
    // Reached with the mutex already released.
    return codepage::systemCodePageName();
}

} // namespace velmoor::da::detail
