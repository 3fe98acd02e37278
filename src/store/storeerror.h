#pragma once

#include <QString>

#include <stdexcept>

namespace lamira {

// A failure of the database: it could not be opened or created, or it
// rejected a statement. what() gives the whole text for a message box.
class StoreError : public std::runtime_error
{
public:
    // message: what the program was doing, in the user's words;
    // driverText: the driver's lastError().text(); statement: the SQL, if any.
    StoreError(const QString &message, const QString &driverText = {},
               const QString &statement = {});

    // The statement waited for another connection's lock and gave up: the
    // database is busy with another workstation's change, not damaged, and
    // the same action may well succeed a moment later.
    static StoreError busy(const QString &driverText, const QString &statement);
    bool isBusy() const { return m_busy; }

    QString message() const { return m_message; }
    QString driverText() const { return m_driverText; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_driverText;
    QString m_statement;
    bool m_busy = false;
};

// The text a user reads for a database that another workstation holds.
QString busyDatabaseText();

} // namespace lamira
