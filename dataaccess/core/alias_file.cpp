/*
 * Reads alias definitions, one per named section of a profile file, and answers lookups on them.
 * load reads a path and parse reads bytes; both hand the parsed profile to fromProfile, which
 * copies each named section with its entries in file order and drops every PASSWORD entry. All
 * later lookups go through find, which is a linear, case-insensitive scan.
 */
#include "velmoor/dataaccess/alias_file.h"

#include "velmoor/dataaccess/error.h"

#include <profile/profile_file.h>

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace velmoor::da {

namespace {

bool isPassword(const std::string &name) {
    return QString::fromStdString(name).compare(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) ==
           0;
}

QString text(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// VELMOOR_ALIASES wins outright; otherwise the XDG config folder, or ~/.config when that is unset.
// For example, with HOME=/home/u and no XDG variable the path is
// /home/u/.config/Brannic/Velmoor/aliases.ini.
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
    // The one profile reader decides what the file holds and whether it may
    // be read at all (a FIFO or a device is refused, never waited on).
    const profile::ProfileFile file(QFile::encodeName(path).toStdString());
    // A non-empty error text means the read failed; it is decoded as a file-name encoding for the
    // message.
    if (!file.error().empty())
        throw Error(QStringLiteral("The aliases cannot be read. %1.")
                        .arg(QFile::decodeName(file.error().c_str())));
    return fromProfile(file);
}

AliasFile AliasFile::parse(const QByteArray &content) {
    const profile::ProfileFile file = profile::ProfileFile::fromText(
        std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    return fromProfile(file);
}

AliasFile AliasFile::fromProfile(const profile::ProfileFile &file) {
    AliasFile out;
    for (const std::string &name : file.sectionNames()) {
        if (name.empty())
            continue; // "[]" names no alias anyone could choose
        Section section{text(name), {}};
        // Password keys are dropped case-insensitively here, so entries() and value() never return
        // one.
        for (const auto &e : file.entries(name))
            if (!isPassword(e.key))
                section.entries.append({text(e.key), text(e.value)});
        out.sections_.append(std::move(section));
    }
    return out;
}

// If two sections differ only by case, the first one in file order is always the one found.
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

// Returns an empty string both when the alias is missing and when it has no such key.
QString AliasFile::value(const QString &alias, const QString &name) const {
    for (const auto &e : entries(alias))
        if (e.first.compare(name, Qt::CaseInsensitive) == 0)
            return e.second;
    return {};
}

} // namespace velmoor::da
