// The current user's settings key, the way the workbench reads and writes it:
// every value is stored as text; integers in decimal, booleans as "1"/"0"; a
// missing value, or one that does not convert, reads as the caller's default.
//
// Backed by QSettings (organisation "Brannic", application "Velmoor"): on
// Windows the registry key HKCU\Software\Brannic\Velmoor, elsewhere the INI
// file $XDG_CONFIG_HOME/Brannic/Velmoor.conf. The store works inside one group
// of it, such as "Plugins/SQL".
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace velmoor::workbench {

class SettingsStore {
public:
    explicit SettingsStore(const QString &group);
    ~SettingsStore(); // writes what is pending to the file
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

private:
    std::unique_ptr<QSettings> settings_;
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
