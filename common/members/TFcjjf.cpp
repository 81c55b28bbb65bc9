/*
 * Adds points to a member or takes them off, with a remark that must not be blank. Leaving the
 * card field drives the lookup through the event filter: it searches, fills name and points, and
 * keeps the member in m_member. Saving works from that kept member, not from the text in the card
 * field, and hands one PointsAdjustment to AdjustPoints. Enter walks from card to points to remark
 * and then saves.
 */
#include "TFcjjf.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "dialogs/FormParts.h"
#include "MemberFormSupport.h"
#include "MemberPickList.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString TypeCardText = QStringLiteral("请输入会员卡号后回车！");
}  // namespace

TFcjjf::TFcjjf(MemberHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFcjjf"));
    setWindowTitle(QStringLiteral("积分冲减"));
    auto* form = new QFormLayout;
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    MaskCardNumberPerSite(m_host, RzEdit1);
    RzBitBtn17 = MakeButton(this, "RzBitBtn17", QStringLiteral("读卡"));
    RzBitBtn17->setVisible(m_host.ReadButtonsOnEveryForm);
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(RzEdit1);
    cardRow->addWidget(new QLabel(QStringLiteral("卡号输入完成后回车"), this));
    cardRow->addWidget(RzBitBtn17);
    form->addRow(QStringLiteral("会员卡号："), cardRow);
    form->addRow(QStringLiteral("客户姓名："), RzEdit2 = ShownField(this, "RzEdit2"));
    form->addRow(QStringLiteral("可用积分："), RzEdit3 = ShownField(this, "RzEdit3"));
    RzEdit4 = new QLineEdit(this);
    RzEdit4->setObjectName(QStringLiteral("RzEdit4"));
    // The minus is let through because a negative number takes points off. Whether the text as a
    // whole is a usable number is decided by ParseAdjustment at save.
    AcceptOnly(RzEdit4, QStringLiteral("0-9.\\-"));
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(RzEdit4);
    pointsRow->addWidget(new QLabel(QStringLiteral("负数扣减积分，正数充积分！"), this));
    form->addRow(QStringLiteral("本次冲减："), pointsRow);
    Memo1 = new QPlainTextEdit(this);
    LimitToColumn(Memo1, "jfmx", "jfbz");
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    form->addRow(QStringLiteral("备    注："), Memo1);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("保存"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("关闭[Esc]"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    RzEdit1->installEventFilter(this);
    Memo1->installEventFilter(this);
    // Enter just moves the focus; the FocusOut this causes runs the lookup in eventFilter. Calling
    // LookupMember here as well would search twice.
    connect(RzEdit1, &QLineEdit::returnPressed, this, [this] { RzEdit4->setFocus(); });
    connect(RzEdit4, &QLineEdit::returnPressed, this, [this] { Memo1->setFocus(); });
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFcjjf::RzBitBtn17Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFcjjf::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RzEdit1->setFocus();
}

bool TFcjjf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::FocusOut) {
        // A box or menu opening over the form is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) LookupMember();
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn1Click();
            // Swallowing the key keeps Enter from putting a line break into the remark.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFcjjf::RzBitBtn17Click()
{
    if (ReadCardInto(m_host, RzEdit1)) LookupMember();
}

void TFcjjf::LookupMember()
{
    // Dropped before anything else, so that an empty field, a failed search or a cancelled pick
    // leaves no earlier member to save against.
    m_member.reset();
    const QString typed = RzEdit1->text().trimmed();
    if (typed.isEmpty()) return;
    QList<PointsMember> found;
    try {
        found = SearchPointsMembers(m_host.fdm, typed);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (found.isEmpty()) {
        AskOrTell(QStringLiteral("该客户信息不存在！"), 0);
        RzEdit1->clear();
        RzEdit1->setFocus();
        return;
    }
    // A null here means the search alone did not settle on one member, and the operator picks from
    // the list.
    const PointsMember* chosen = DesignatedMember(found, typed);
    if (!chosen) {
        MemberPickList pick(found, this);
        if (pick.exec() != QDialog::Accepted || pick.PickedRow() < 0) {
            RzEdit1->setFocus();
            return;
        }
        chosen = &found[pick.PickedRow()];
    }
    // Copied, since chosen may point into the local list found, which is gone when the method
    // returns.
    m_member = *chosen;
    RzEdit2->setText(m_member->name);
    RzEdit3->setText(PointsText(m_member->points));
    // Each successful lookup replaces an adjustment typed earlier, so the proposal belongs to the
    // member now shown.
    RzEdit4->setText(ProposedAdjustment(m_member->points));
}

void TFcjjf::RzBitBtn1Click()
{
    if (RzEdit1->text().trimmed().isEmpty()) {
        AskOrTell(TypeCardText, 0);
        RzEdit1->setFocus();
        return;
    }
    const std::optional<Quantity> points = ParseAdjustment(RzEdit4->text());
    if (!points) {
        AskOrTell(NoAdjustmentText, 0);
        RzEdit4->setFocus();
        return;
    }
    if (Memo1->toPlainText().trimmed().isEmpty()) {
        AskOrTell(QStringLiteral("请输入备注信息！"), 0);
        Memo1->setFocus();
        return;
    }
    // Text can stand in the card field with no member kept, for instance after the pick list was
    // cancelled.
    if (!m_member) {
        AskOrTell(TypeCardText, 0);
        RzEdit1->setFocus();
        return;
    }
    if (!AskOrTell(QStringLiteral("确认要进行此次操作吗？"), 1)) return;
    PointsAdjustment adjustment;
    adjustment.memberId = m_member->id;
    adjustment.points = *points;
    adjustment.remark = Memo1->toPlainText();
    adjustment.operatorCode = m_host.OperatorCode;
    adjustment.stationCode = m_host.StationCode;
    const PointsResult result = AdjustPoints(m_host.fdm, adjustment);
    AskOrTell(result.message, 0);
    // On a refusal the dialog stays open with its entries as they were, ready for another try.
    if (!result.ok) return;
    // Set on this path alone, so a form that was closed without a save reports no change through
    // PointsChanged().
    m_done = true;
    accept();
}
