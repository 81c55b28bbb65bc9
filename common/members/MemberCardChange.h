#pragma once
#include <QString>
#include <optional>

class TFdm;

// A member as the card change and the password form find him.
struct CardHolder {
    QString id;
    QString cardNumber;  // hybh
    QString selfNumber;  // CardNum
    QString name;
    QString sex;
    QString kindText;
};

// The one usable card whose card number or own number is the text (trimmed); nothing when none
// or more than one match. Throws DbError.
std::optional<CardHolder> FindCardToChange(TFdm& fdm, const QString& text);
// The member with that card number (trimmed), whatever his status. Throws DbError.
std::optional<CardHolder> FindCardForPassword(TFdm& fdm, const QString& cardNumber);

enum class CardChangeField { None, Member, OldPassword, NewPassword, Confirmation, NewNumber };
struct CardChangeResult {
    bool ok = false;
    QString message;
    CardChangeField field = CardChangeField::None;
};

struct CardChange {
    QString memberId;
    QString oldPassword;
    QString newPassword;
    QString confirmation;
    QString newNumber;      // hybh
    QString newSelfNumber;  // CardNum
    QString operatorCode;
    QString stationCode;
};
// Moves the member to the new card under the same Id: new number, own number and password;
// balance and history stay. Logs the change ("XG").
CardChangeResult ChangeCard(TFdm& fdm, const CardChange& change);

struct CardPasswordChange {
    QString memberId;  // empty: none found
    QString oldPassword;
    QString newPassword;
    QString confirmation;
    QString operatorCode;
    QString stationCode;
};
// Sets the card's password (kept as a salted hash; empty: none asked). Logs it ("XG").
CardChangeResult ChangeCardPassword(TFdm& fdm, const CardPasswordChange& change);
