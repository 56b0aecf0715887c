#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmoor::da {

// The alias file: an INI file with one section per alias; the entries are
// the alias's parameters in file order. Read with the profile-file rules:
// names and values trimmed, surrounding quotes removed, names compared
// without regard to letter case; a line that is neither a section, an entry
// nor a comment is skipped. Entries named PASSWORD are never reported.
class AliasFile {
public:
    using Entry = QPair<QString, QString>;

    // The file named by VELMOOR_ALIASES, else
    // $XDG_CONFIG_HOME/Brannic/Velmoor/aliases.ini.
    static QString defaultPath();
    // A missing or unreadable file gives no aliases.
    static AliasFile load(const QString &path);
    static AliasFile parse(const QByteArray &content);

    // Section names as written, in file order.
    QStringList names() const;
    bool contains(const QString &alias) const;
    QList<Entry> entries(const QString &alias) const;
    QString value(const QString &alias, const QString &name) const;

private:
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section *find(const QString &alias) const;
    QList<Section> sections_;
};

} // namespace velmoor::da
