#include "velmoor/dataaccess/alias_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

namespace velmoor::da {

namespace {

QString unquote(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 &&
        ((s.front() == u'"' && s.back() == u'"') || (s.front() == u'\'' && s.back() == u'\'')))
        s = s.mid(1, s.size() - 2);
    return s;
}

bool isPassword(const QString &name) {
    return name.compare(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString AliasFile::defaultPath() {
    const QString env = qEnvironmentVariable("VELMOOR_ALIASES");
    if (!env.isEmpty())
        return env;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Brannic/Velmoor/aliases.ini");
}

AliasFile AliasFile::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

AliasFile AliasFile::parse(const QByteArray &content) {
    AliasFile out;
    Section *current = nullptr;
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = close > 0 ? line.mid(1, close - 1).trimmed() : QString();
            if (name.isEmpty()) {
                current = nullptr; // a malformed header: its entries belong to no alias
                continue;
            }
            // A repeated section adds to the first one, as the profile functions do.
            current = const_cast<Section *>(out.find(name));
            if (!current) {
                out.sections_.append({name, {}});
                current = &out.sections_.back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || !current)
            continue; // malformed line, or an entry before any section
        const QString name = line.left(eq).trimmed();
        if (name.isEmpty() || isPassword(name))
            continue;
        const QString value = unquote(line.mid(eq + 1));
        bool replaced = false;
        for (auto &e : current->entries)
            if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
                replaced = true; // the first entry of a name wins, like GetPrivateProfileString
                break;
            }
        if (!replaced)
            current->entries.append({name, value});
    }
    return out;
}

const AliasFile::Section *AliasFile::find(const QString &alias) const {
    for (const auto &s : sections_)
        if (s.name.compare(alias, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QStringList AliasFile::names() const {
    QStringList out;
    for (const auto &s : sections_)
        out << s.name;
    return out;
}

bool AliasFile::contains(const QString &alias) const {
    return find(alias) != nullptr;
}

QList<AliasFile::Entry> AliasFile::entries(const QString &alias) const {
    const Section *s = find(alias);
    return s ? s->entries : QList<Entry>{};
}

QString AliasFile::value(const QString &alias, const QString &name) const {
    for (const auto &e : entries(alias))
        if (e.first.compare(name, Qt::CaseInsensitive) == 0)
            return e.second;
    return {};
}

} // namespace velmoor::da
