#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QDate>
#include <QList>
#include <QString>

class TFdm;

inline const QString VipKind = QStringLiteral("VIP");
inline const QString SchemeKind = QStringLiteral("NORMAL");
// A level's stored-value ratio lies above 0 and at most this.
inline constexpr qint64 MaxStoredValueRatio = 100;
inline constexpr QStringView StoredValueRatioRangeText = u"储值比率必须大于0且不超过100！";

// One row of zkfs: a member level (kind VIP, with its stored-value ratio) or a discount
// scheme (kind NORMAL, offered at the checkout between two dates).
struct DiscountHead {
    QString Code;
    QString Name;
    QString Kind;
    QString Ratio = QStringLiteral("1");  // levels only; schemes store 1
    bool Shown = false;                   // schemes: offered at the checkout
    bool Default = false;                 // schemes: the checkout's default
    QDate Begin;
    QDate End;

    // The text of the head's tree node: a scheme with dates shows them behind its name.
    QString TreeText() const;
};

// Levels and schemes of the back office (right zksz). Codes and names are unique over both
// kinds; every change runs in one transaction with its "SCXG" log row.
class DiscountSchemeService {
public:
    DiscountSchemeService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // The visible heads of the kind, in code order. Throws DbError.
    QList<DiscountHead> Heads(const QString& kind);
    // The head with the code; Code empty when there is none. Throws DbError.
    DiscountHead Head(const QString& code);
    // One series "0000" for levels and schemes together. Throws DbError.
    QString ProposeCode();

    SettingsResult AddLevel(const DiscountHead& level);
    SettingsResult AddScheme(const DiscountHead& scheme);
    // Name, flags and dates of an existing scheme; its code stays.
    SettingsResult ChangeScheme(const DiscountHead& scheme);
    SettingsResult Rename(const QString& code, const QString& newName);
    // Refused while the head has entries or, for a level, while members carry it; a scheme's
    // grants to operators go with it.
    SettingsResult Delete(const QString& code);
    // The refusal a delete of the head would meet now; empty when none. Throws DbError.
    QString InUse(const QString& code);

private:
    SettingsResult insert(const DiscountHead& head);
    bool nameTakenByOther(const QString& name, const QString& code);

    TFdm& m_fdm;
    const LoginState& m_who;
};
