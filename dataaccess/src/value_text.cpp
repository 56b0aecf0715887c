#include "value_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velmoor::da::detail {

QString valueText(const QVariant &value, FieldType type) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        break;
    }
    if (type == ftBoolean && value.canConvert<qlonglong>())
        return value.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace velmoor::da::detail
