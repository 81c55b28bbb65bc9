#pragma once
#include <QList>
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView WrongCustomerCodeText = u"验证码不正确！";

// An agreement customer as the on-account picker lists it (the verification code is never
// read out).
struct AgreementCustomer {
    QString code;    // CusCode 协议号
    QString name;    // Cusxm 客户名称
    QString person;  // Cusfzr 负责人
    QString address; // Cusdz 地址
    QString remark;  // Cusbz 备注
    bool needsCode = false;  // a verification code is set
};

// The valid customers ("有效") whose number, name, person in charge, address, telephone,
// mobile or remark contains the text (literally, case ignored); all valid ones for an empty
// text. Throws DbError.
QList<AgreementCustomer> SearchAgreementCustomers(TFdm& fdm, const QString& text);

// True when the typed code is the customer's verification code (compared trimmed against the
// stored salted hash), or the customer has none. Throws DbError.
bool CheckCustomerCode(TFdm& fdm, const QString& customerCode, const QString& typed);
