// The current user's settings key, the way the workbench reads and writes it:
// every value is stored as text; integers in decimal, booleans as "1"/"0"; a
// missing value, or one that does not convert, reads as the caller's default.
//
// Backed by QSettings (organisation "Brannic", application "Velmoor"): on
// Windows the registry key HKCU\Software\Brannic\Velmoor, elsewhere the INI
// file $XDG_CONFIG_HOME/Brannic/Velmoor.conf. The store works inside one group
// of it, such as "Plugins/SQL".
//
// The file is read and written only when it is a regular file (or a link to
// one) of at most 16 MB: QSettings works on a private copy, and the store
// itself reads the file without blocking and writes it back in one atomic
// replacement, checking every step. A file that cannot be read leaves the
// defaults; a failed write leaves the old file as it was.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;
class QTemporaryDir;
class QTimer;

namespace velmoor::workbench {

class SettingsStore {
public:
    explicit SettingsStore(const QString &group);
    // Writes what is pending to the file; a failure goes unreported here,
    // so whoever must report it calls commit() first.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString ReadString(const QString &name, const QString &defaultValue) const;
    int ReadInteger(const QString &name, int defaultValue) const;
    bool ReadBool(const QString &name, bool defaultValue) const;

    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);

    // Binary values, which only the editor kit keeps.
    QByteArray ReadBytes(const QString &name) const;
    void WriteBytes(const QString &name, const QByteArray &value);

    bool contains(const QString &name) const;

    // The file behind the store.
    static QString filePath();
    // Why the file was not read (naming it), when it was refused; its values
    // then read as their defaults. Empty when it was read or is missing.
    QString readError() const { return readError_; }
    // Writes the values written since the last commit into the file, merged
    // with what the file holds by then (other groups, other stores). False
    // when they could not be saved; the file then keeps its old content and
    // the values stay pending for the next commit. Writes are also committed
    // by themselves once the event loop runs, as QSettings does.
    bool commit();

private:
    QString group_;
    QString readError_;
    std::unique_ptr<QTemporaryDir> scratch_;
    std::unique_ptr<QSettings> settings_; // over the private copy
    QMap<QString, QVariant> pending_;     // written since the last commit
    std::unique_ptr<QTimer> deferredCommit_;

    void written(const QString &name, const QVariant &value);
    bool saveToFile(const QMap<QString, QVariant> &pending) const;
};

// The lines of a list joined the way the store keeps multi-line text: every
// line followed by CR LF, the last one too.
QString joinLines(const QStringList &lines);
// And back: split at CR LF, lone CR or lone LF; the empty text after the last
// line break is not a line.
QStringList splitLines(const QString &text);

// The organisation and application that name the store.
inline constexpr const char *kSettingsOrganisation = "Brannic";
inline constexpr const char *kSettingsApplication = "Velmoor";

} // namespace velmoor::workbench
