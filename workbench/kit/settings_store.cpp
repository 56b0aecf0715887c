#include "settings_store.h"

#include <QRegularExpression>
#include <QSettings>

namespace velmoor::workbench {

SettingsStore::SettingsStore(const QString &group)
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QString::fromLatin1(kSettingsOrganisation),
                                            QString::fromLatin1(kSettingsApplication))) {
    settings_->beginGroup(group);
}

SettingsStore::~SettingsStore() {
    settings_->endGroup();
    settings_->sync();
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
    settings_->setValue(name, value);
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
    settings_->setValue(name, value);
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
