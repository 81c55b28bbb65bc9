/*
 * Small helpers that set up the input fields of the member forms and fill one from the card
 * reader.
 */
#include "MemberFormSupport.h"
#include "dialogs/AskOrTell.h"
#include "MemberHost.h"
#include "data/Fdm.h"
#include "devices/CardReadResult.h"
#include <QLineEdit>
#include <QRegularExpressionValidator>

void AcceptOnly(QLineEdit* edit, const QString& characterClass)
{
    // The star lets the field be empty. The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u'[' + characterClass + QStringLiteral("]*")), edit));
}

QLineEdit* ShownField(QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setReadOnly(true);
    return e;
}

void MaskCardNumberPerSite(MemberHost& host, QLineEdit* edit)
{
    const QVariant shown = host.fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("HYKH")});
    // Masking is the default: without a valid setting the number stays hidden.
    edit->setEchoMode(shown.isValid() && shown.toInt() == 0 ? QLineEdit::Normal : QLineEdit::Password);
}

bool ReadCardInto(MemberHost& host, QLineEdit* edit)
{
    // A host without a read function is handled like an unknown reader, so the operator gets a
    // message.
    const QString result = host.readCard ? host.readCard() : CardReadStatus::UnknownReader;
    if (!IsCardRead(result)) {
        AskOrTell(CardReadMessage(result), 0);
        return false;
    }
    edit->setText(CardNumberOf(result));
    return true;
}
