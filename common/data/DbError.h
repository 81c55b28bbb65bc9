#pragma once
#include <QString>
#include <stdexcept>

// Raised by the data module when a statement fails; the transaction helper and the
// forms catch it and show the action's own message.
//
// message() is what the operator may read: the system's own words, never SQL or the
// database's raw text. detail() holds that raw text for the log (it equals the message
// when the error was raised with words of the system).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : DbError(message, message) {}
    DbError(const QString& message, const QString& detail)
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }
    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};
