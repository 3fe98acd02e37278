#include "store/storeerror.h"

namespace lamira {

namespace {

QString joined(const QString &message, const QString &driverText, const QString &statement)
{
    QString text = message;
    if (!driverText.trimmed().isEmpty())
        text += QLatin1Char('\n') + driverText.trimmed();
    if (!statement.isEmpty())
        text += QLatin1Char('\n') + statement;
    return text;
}

} // namespace

StoreError::StoreError(const QString &message, const QString &driverText, const QString &statement)
    : std::runtime_error(joined(message, driverText, statement).toStdString()), m_message(message),
      m_driverText(driverText), m_statement(statement)
{
}

StoreError StoreError::busy(const QString &driverText, const QString &statement)
{
    StoreError e(busyDatabaseText(), driverText, statement);
    e.m_busy = true;
    return e;
}

QString busyDatabaseText()
{
    return QStringLiteral("База данных занята другим рабочим местом, повторите через несколько "
                          "секунд");
}

} // namespace lamira
