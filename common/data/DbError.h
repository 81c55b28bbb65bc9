#pragma once
#include <QString>
#include <stdexcept>

// Raised by the data module when a statement fails; the transaction helper and the
// forms catch it and show the action's own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
