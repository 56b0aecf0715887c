#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmoor::profile {
class ProfileFile;
}

namespace velmoor::da {

// The alias file: an INI file with one section per alias; the entries are
// the alias's parameters in file order. Read as every profile file of the
// system is (UTF-8 text): names and values trimmed, surrounding quotes
// removed, names compared ignoring ASCII letter case, a line starting with
// ";" is a comment, only the first section of a name and the first entry of
// a key count. Entries named PASSWORD are never reported.
class AliasFile {
public:
    using Entry = QPair<QString, QString>;

    // The file named by VELMOOR_ALIASES, else
    // $XDG_CONFIG_HOME/Brannic/Velmoor/aliases.ini.
    static QString defaultPath();
    // A missing file gives no aliases. A file that cannot be used (not a
    // regular file, larger than 16 MB, unreadable) raises an Error naming it.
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
    static AliasFile fromProfile(const profile::ProfileFile &file);
    const Section *find(const QString &alias) const;
    QList<Section> sections_;
};

} // namespace velmoor::da
