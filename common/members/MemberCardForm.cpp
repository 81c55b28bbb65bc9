/*
 * Joins the two ways to a member card, a typed number and the card reader, in found(), which keeps
 * the card and hands over to the derived form's AccountFound().
 */
#include "MemberCardForm.h"
#include <QFormLayout>
#include <QLineEdit>

MemberCardForm::MemberCardForm(MemberHost host, bool readButtonShown, MemberLookupBlock::Lookup lookup, QWidget* parent)
    : QDialog(parent), m_host(std::move(host))
{
    m_find = std::make_unique<MemberLookupBlock>(this, m_host, readButtonShown, lookup);
    // These pointers name the block's own widgets, so m_find must exist before they are set.
    hybh_ed = m_find->hybh_ed;
    hyxm_ed = m_find->hyxm_ed;
    hyxb_ed = m_find->hyxb_ed;
    hylb_Ed = m_find->hylb_Ed;
    RzEdit3 = m_find->RzEdit3;
    kyye_ed = m_find->kyye_ed;
    kzbhlab = m_find->kzbhlab;
    RzBitBtn17 = m_find->RzBitBtn17;
}

void MemberCardForm::AddCardRows(QFormLayout* form)
{
    form->addRow(QStringLiteral("会员卡号："), m_find->CardRow());
    form->addRow(QStringLiteral("会员姓名："), hyxm_ed);
    form->addRow(QStringLiteral("会员性别："), hyxb_ed);
}

void MemberCardForm::LookupTyped()
{
    found(m_find->Find(LookupTrigger::Typed));
}

void MemberCardForm::RzBitBtn17Click()
{
    found(m_find->ReadAndFind());
}

// A search without a result keeps the earlier m_account and does not call AccountFound().
void MemberCardForm::found(std::optional<MemberCard> card)
{
    if (!card) return;
    m_account = std::move(card);
    AccountFound();
}
