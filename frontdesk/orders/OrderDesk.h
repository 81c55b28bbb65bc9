#pragma once
#include <QString>
#include <functional>

class TFdm;
struct LoginState;
struct TransferResult;

// What the order window uses of the main window. A service left empty is skipped.
struct OrderDesk {
    TFdm& fdm;
    LoginState& login;
    std::function<void(const QString& tag)> openCheckout;
    std::function<void()> openProblemBills;  // 问题单处理
    std::function<void(const QString& codes)> announce;  // refresh the board and tell the stations
    // After a committed transfer: the transfer bill (when asked for) and, for tags the
    // transfer emptied, the shoe slips marked "转单".
    std::function<void(const TransferResult& result, const QString& transferNumber, bool printBill)> printTransfer;
};
