#pragma once
#include "settings/SettingsResult.h"
#include <QSqlQuery>
#include <QString>

class TFdm;
struct LoginState;

// One row of Fkfs as the detail dialog edits it. At most one of the five kinds is set.
struct PaymentMethod {
    QString FKbm;
    QString Fkfsmc;
    QString Fkfsqy = QStringLiteral("启用");
    bool yhfs = false;  // 优惠方式
    bool hyk = false;   // 是储值卡
    bool yhq = false;   // 是券
    bool yhk = false;   // 是银行卡
    bool ck = false;    // 是次卡
    bool yz = false;    // 需要验证
};

// Saves and deletes payment methods for the operator of the login (right fkfssz).
class PaymentMethodService {
public:
    PaymentMethodService(TFdm& fdm, const LoginState& login) : m_fdm(fdm), m_login(login) {}

    // Every column of every method, by kind and code: the methods window's list. Throws DbError.
    QSqlQuery All();
    // The code an add dialog proposes ("00" first). Throws DbError.
    QString ProposeCode();
    // The stored method; false when there is none. Throws DbError.
    bool Load(const QString& code, PaymentMethod& method);
    // Whether the method may be opened for editing (system defaults may not).
    SettingsResult CheckEdit(const QString& code);
    // Inserts (adding) or updates the method. An update carries a new name into the payment
    // lines and logs the rename, all in one transaction. The kind of the stored-value and the
    // count-card method stays as stored.
    SettingsResult Save(const PaymentMethod& method, bool adding);
    SettingsResult CheckDelete(const QString& code);
    SettingsResult Delete(const QString& code);

private:
    SettingsResult CheckCards(const PaymentMethod& method, const QString& exceptCode);

    TFdm& m_fdm;
    const LoginState& m_login;
};
