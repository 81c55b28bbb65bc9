#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

class TFdm;

// What the issue and edit form gathered; texts as typed.
struct MemberEntry {
    QString cardNumber;  // hybh
    QString selfNumber;  // CardNum
    QString name;
    QString phone;
    QString sex;
    QString address;
    QDate birth;           // null: none
    QString idKind;        // KindCard
    QString idNumber;      // sfzh
    QString gradeCode;     // hydj; empty: none chosen
    QString kindText;      // "储值卡", "折扣卡", "浴资卡"
    QString statusText;    // "可用", "作废", "挂失"
    QString validUntil;    // "yyyy-MM-dd", anything else stores NULL
    QString salesPerson;   // cxry
    bool setPassword = false;
    QString password;
    QString confirmation;
    bool discountToo = false;  // czkyh
    bool overdraft = false;    // Ktz
    bool earnsPoints = false;  // kjf
    QString balance = QStringLiteral("0");
    QString points = QStringLiteral("0");
    int uses = 0;
    // The first top-up, issue only.
    bool quickTopUp = false;
    QString paid = QStringLiteral("0");
    QString gift = QStringLiteral("0");
    int topUpUses = 0;
    QString paymentMethod;
};

enum class MemberField { None, CardNumber, Name, Grade, Password, Balance, Points, Paid, Gift, Uses, PaymentMethod };

struct MemberSaveResult {
    bool ok = false;
    QString message;          // "操作成功！" (and, when the lost link took its answer, that it was saved) or the refusal
    bool messageInBox = false;  // the information box rather than the tip
    MemberField field = MemberField::None;
    bool clearPasswords = false;
    QString memberId;
    QString topUpNumber;  // empty: no top-up record written
    QDateTime bookedAt;
};

// Card numbers the system keeps for itself ("NOCARD" marks the pseudo member every list skips).
bool IsReservedCardNumber(const QString& number);
inline const QString ReservedCardNumberText = QStringLiteral("该卡号为系统保留卡号，不能使用！");

// Kind caption -> hyfl code ("ZK" when none), status caption -> Status code.
QString MemberKindCode(const QString& kindText);
QString MemberStatusCode(const QString& statusText);
// The birthday in the given year, null when that year has no such day (29 February).
QDate BirthdayIn(const QDate& birth, int year);

// The place a card's first top-up is paid at, as a refusal of its method names it.
inline constexpr QStringView IssueTopUpPlace = u"发卡充值";

// Issues a new card: the member row, an opening points row when points are not 0 and the first
// top-up record when it credits money or uses, in one transaction. The top-up's method is held
// to the payment rule as a top-up's: one switched off or one that moves a balance is refused.
MemberSaveResult IssueMember(TFdm& fdm, const MemberEntry& entry, const QString& operatorCode,
                             const QString& stationCode);
// Changes the member's own data, grade, status, kind and flags; balance, uses, points, password
// and the issue time stay. Logs the change ("XGSC").
MemberSaveResult EditMember(TFdm& fdm, const QString& memberId, const MemberEntry& entry, const QString& operatorCode);
