#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <stdexcept>

class TFdm;

// A refusal found under the locks of a settle: thrown inside the work, it rolls the whole
// transaction back and its text is what the operator reads.
struct SettleRefusal : std::runtime_error {
    explicit SettleRefusal(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

struct SettleTxOutcome {
    bool ok = false;
    // On failure: the refusal's text, else the failure text. On success empty, or that the
    // settle was found saved after the lost link took its answer.
    QString message;
};

// Runs the work of a settle (the checkout's, the release's, the modification's) in one
// transaction, all or nothing. A SettleRefusal gives its text; any other failure gives
// failedText, and the database's own text goes to the log after `what`.
SettleTxOutcome RunSettleTransaction(TFdm& fdm, const std::function<void()>& work, QStringView failedText,
                                     const char* what);
