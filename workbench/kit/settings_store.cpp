#include "settings_store.h"

#include <profile/regular_file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace velmoor::workbench {

namespace {

profile::RegularFileText readFile(const QString &path) {
    return profile::readRegularFile(QFile::encodeName(path).toStdString());
}

bool writeWhole(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// Where the settings may be written: the file itself, or the regular file a
// link names (a link is followed, as editors do). Nothing at the path means
// a new file there. Anything else (a folder, a FIFO, a device, a link to one
// or to nothing) is refused with an empty answer: replacing it would destroy
// it, or write through it into a device.
QString writeTarget(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? path : QString();
    if (S_ISREG(st.st_mode))
        return path;
    if (!S_ISLNK(st.st_mode) || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(name.constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

} // namespace

QString SettingsStore::filePath() {
    // QSettings knows the folder (QSettings::setPath may have moved it), but
    // a QSettings object reads its file as soon as it exists. One made for an
    // application without a file names the folder without touching ours.
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                          QLatin1String(kSettingsOrganisation),
                          QStringLiteral("velmoor-settings-folder"));
    return QFileInfo(probe.fileName()).absolutePath() + QLatin1Char('/') +
           QLatin1String(kSettingsApplication) + QStringLiteral(".conf");
}

SettingsStore::SettingsStore(const QString &group)
    : group_(group), scratch_(std::make_unique<QTemporaryDir>()),
      deferredCommit_(std::make_unique<QTimer>()) {
    deferredCommit_->setSingleShot(true);
    QObject::connect(deferredCommit_.get(), &QTimer::timeout, [this] { commit(); });
    // The file is read by the store, never opened by QSettings, which would
    // wait on a FIFO and read a device without end.
    const profile::RegularFileText file = readFile(filePath());
    readError_ = QFile::decodeName(file.error.c_str());
    const QString copy = scratch_->filePath(QStringLiteral("settings.conf"));
    // Without a private copy (no temporary folder) the values live in memory
    // only and read as their defaults.
    writeWhole(copy, QByteArray::fromStdString(file.text));
    settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    settings_->beginGroup(group_);
}

SettingsStore::~SettingsStore() {
    commit();
}

void SettingsStore::written(const QString &name, const QVariant &value) {
    settings_->setValue(name, value);
    pending_.insert(name, value);
    // Values written while the window runs (fonts, the page count) reach the
    // file soon, not only at close, so a run that ends abnormally keeps them.
    if (!deferredCommit_->isActive())
        deferredCommit_->start(0);
}

bool SettingsStore::commit() {
    deferredCommit_->stop();
    if (pending_.isEmpty())
        return true;
    if (!saveToFile(pending_))
        return false; // still pending: the next commit tries again
    pending_.clear();
    return true;
}

bool SettingsStore::saveToFile(const QMap<QString, QVariant> &pending) const {

    const QString target = writeTarget(filePath());
    if (target.isEmpty())
        return false;
    // Merge into what the file holds now: another store (the editor kit's)
    // may have written it since this one read it.
    const profile::RegularFileText current = readFile(target);
    if (!current.error.empty())
        return false;
    QTemporaryDir work;
    const QString merged = work.filePath(QStringLiteral("merged.conf"));
    if (!work.isValid() || !writeWhole(merged, QByteArray::fromStdString(current.text)))
        return false;
    {
        QSettings settings(merged, QSettings::IniFormat);
        settings.beginGroup(group_);
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    const profile::RegularFileText bytes = readFile(merged);
    if (!bytes.error.empty())
        return false;

    // A new file may need its folder.
    if (current.missing && !QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // Written beside the target and renamed over it once complete and on
    // disk, so a failure at any step (no room, no access) keeps the old file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = QByteArray::fromStdString(bytes.text);
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool SettingsStore::contains(const QString &name) const {
    return settings_->contains(name);
}

QString SettingsStore::ReadString(const QString &name, const QString &defaultValue) const {
    const QVariant value = settings_->value(name);
    if (!value.isValid())
        return defaultValue;
    // An INI line with an unquoted comma reads back as a list; the store
    // only ever writes single strings, so take such a value as its text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int SettingsStore::ReadInteger(const QString &name, int defaultValue) const {
    if (!settings_->contains(name))
        return defaultValue;
    bool ok = false;
    const int value = ReadString(name, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool SettingsStore::ReadBool(const QString &name, bool defaultValue) const {
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::WriteString(const QString &name, const QString &value) {
    written(name, value);
}

void SettingsStore::WriteInteger(const QString &name, int value) {
    WriteString(name, QString::number(value));
}

void SettingsStore::WriteBool(const QString &name, bool value) {
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray SettingsStore::ReadBytes(const QString &name) const {
    return settings_->value(name).toByteArray();
}

void SettingsStore::WriteBytes(const QString &name, const QByteArray &value) {
    written(name, value);
}

QString joinLines(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QStringList splitLines(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace velmoor::workbench
