#include "kit/script_file.h"

#include <codepage/code_page.h>
#include <profile/regular_file.h>

#include <velmoor/dataaccess/error.h>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace velmoor::workbench {

namespace {

// Scripts are small; this is the same bound the settings files have.
constexpr std::size_t kMaxScriptSize = profile::kMaxProfileFileSize;

[[noreturn]] void fail(const QString &text) {
    throw da::Error(text);
}

} // namespace

QString readScriptFile(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    profile::RegularFileText file = profile::readRegularFile(native.toStdString(), kMaxScriptSize);
    if (file.missing)
        fail(QStringLiteral("Cannot open file \"%1\". The file does not exist.").arg(path));
    if (!file.error.empty())
        fail(QString::fromStdString(file.error));
    std::string_view bytes = file.text;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a script of the Windows build, in its code page.
    const codepage::CodePage codePage;
    return QString::fromStdString(codePage.toUnicode(bytes));
}

void writeScriptFile(const QString &path, const QString &text) {
    QSaveFile file(path);
    // A file in a folder where no new file may be made is still written,
    // in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace velmoor::workbench
