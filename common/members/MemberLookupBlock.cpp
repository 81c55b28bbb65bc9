/*
 * Builds the widgets that find a member by card number and fills them through the lookup function
 * the form passes in. A typed number and a card read both end in Find, whose trigger tells the
 * lookup which it was. Find shows the member and hands the account to the form; on a refusal or a
 * DbError it returns nothing and leaves the shown fields as they were.
 */
#include "MemberLookupBlock.h"
#include "dialogs/AskOrTell.h"
#include "MemberFormSupport.h"
#include "MemberHost.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MemberLookupBlock::MemberLookupBlock(QWidget* form, MemberHost& host, bool readButtonShown, Lookup lookup)
    : m_form(form), m_host(host), m_lookup(lookup)
{
    hybh_ed = new QLineEdit(form);
    hybh_ed->setObjectName(QStringLiteral("hybh_ed"));
    hybh_ed->setEchoMode(QLineEdit::Password);
    RzBitBtn17 = new QPushButton(QStringLiteral("读卡"), form);
    RzBitBtn17->setObjectName(QStringLiteral("RzBitBtn17"));
    // In a QDialog, Enter presses an auto-default button, but here Enter has to look up the typed
    // number.
    RzBitBtn17->setAutoDefault(false);
    RzBitBtn17->setVisible(readButtonShown);
    m_cardRow = new QHBoxLayout;
    m_cardRow->addWidget(hybh_ed);
    m_cardRow->addWidget(new QLabel(QStringLiteral("(输入卡号后回车)"), form));
    m_cardRow->addWidget(RzBitBtn17);
    hyxm_ed = ShownField(form, "hyxm_ed");
    hyxb_ed = ShownField(form, "hyxb_ed");
    hylb_Ed = ShownField(form, "hylb_Ed");
    RzEdit3 = ShownField(form, "RzEdit3");
    kyye_ed = ShownField(form, "kyye_ed");
    kzbhlab = new QLabel(form);
    kzbhlab->setObjectName(QStringLiteral("kzbhlab"));
    kzbhlab->hide();
}

std::optional<MemberCard> MemberLookupBlock::Find(LookupTrigger trigger)
{
    AccountLookup found;
    try {
        found = m_lookup(m_host.fdm, hybh_ed->text(), trigger);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), m_form);
        return std::nullopt;
    }
    if (!found.account) {
        // The lookup decides through refusalInBox how its refusal is shown.
        if (found.refusalInBox) AskOrTell(found.refusal, 0);
        else TFWxts::ShowTip(found.refusal, m_form);
        return std::nullopt;
    }
    const MemberCard& m = *found.account;
    hyxm_ed->setText(m.name);
    hyxb_ed->setText(m.sex);
    hylb_Ed->setText(m.gradeCode);
    RzEdit3->setText(m.kindText);
    kyye_ed->setText(m.balance.toString());
    kzbhlab->setText(m.selfNumber);
    // Reached only when a member was found, so a refused number stays in the field.
    hybh_ed->clear();
    return found.account;
}

std::optional<MemberCard> MemberLookupBlock::ReadAndFind()
{
    // A failed read stops here, so no lookup runs on what the field held before.
    if (!ReadCardInto(m_host, hybh_ed)) return std::nullopt;
    return Find(LookupTrigger::CardRead);
}

void MemberLookupBlock::Clear()
{
    for (QLineEdit* e : {hyxm_ed, hyxb_ed, hylb_Ed, kyye_ed, RzEdit3}) e->clear();
}
