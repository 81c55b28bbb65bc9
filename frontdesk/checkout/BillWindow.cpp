/*
 * Holds the shared state of the two bill windows and moves it between the database, the controls
 * and the requests. RefigureBill replaces Bill and calls the derived window's ShowBill, for which
 * ShowLines and ShowFigures do the drawing. A card swipe sets the member fields through
 * ShowMemberLabels, and Payments gathers them with the amounts in Pay. The control pointers are
 * not set by the constructor: the derived window must have its panels, its grid and Pay in place
 * before it calls the methods that use them.
 */
#include "BillWindow.h"
#include "BillWindowParts.h"
#include "TenderPanel.h"
#include "app/WaitCursor.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include "devices/MemberCardReader.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "slips/SlipJobs.h"
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

CheckoutBillSlip BillSlipFigures(const CheckoutBill& bill, const Tender& payments, const QString& schemeName)
{
    CheckoutBillSlip slip;
    slip.amountDue = bill.balance.toString();
    slip.deposit = bill.deposit.toString();
    slip.paid = payments.Cash().toString();
    slip.change = payments.Change().toString();
    slip.schemeName = schemeName;
    slip.gift = bill.gifts.toString();
    slip.discount = bill.discount.toString();
    return slip;
}

BillWindow::BillWindow(TFdm& fdm, LoginState& login, CheckoutHost host, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login), m_host(std::move(host))
{
    // Only prepared here: BuildMemberPanel connects its tick, and ShowFigures hands it to
    // ShowCountCardShort along with the label.
    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(500);
}

BillWindow::~BillWindow() = default;

QString BillWindow::SlotMethodName(int slot) const { return PaymentSlotName(Methods, slot); }

BillPayments BillWindow::Payments() const
{
    BillPayments p;
    p.memberId = MemberId.trimmed();
    // The name depends on the id, because ClearMemberLabels leaves MemberName empty while a
    // request without a member carries "无".
    p.memberName = p.memberId.isEmpty() ? QStringLiteral("无") : MemberName;
    p.cash = Pay->Payments.CashKept();
    // Amounts and names share the slot number as index, so a slot's amount is matched with its own
    // method name.
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        p.amounts[slot] = Pay->Payments.SlotAmount(slot);
        p.slotNames[slot] = SlotMethodName(slot).trimmed();
    }
    p.countCardMethod = CountCardMethod;
    p.countCardUses = Pay->RzSpinEdit1->value();
    p.operatorCode = m_login.OperatorCode;
    p.stationCode = m_login.StationCode;
    p.pointsEnabled = m_login.PointsEnabled;
    p.moneyPerPoint = m_login.MoneyPerPoint;
    return p;
}

// The host's reader, else the one System.ini names; none on a station without a card reader.
std::function<QString()> BillWindow::CardReader()
{
    if (!m_login.StationHasIcReader) return {};
    if (m_host.readMemberCard) return m_host.readMemberCard;
    // Captures the data module and not the window, so the returned reader needs only the data
    // module to outlive it.
    return [&fdm = m_fdm] {
        SystemIni& ini = fdm.Ini();
        return ReadMemberCard(ReaderKindSetting(ini), ini);
    };
}

QString BillWindow::CashText() { return Pay->RzEdit8->text(); }

void BillWindow::SetCardPayment(Money amount) { Pay->SetSlot(Tender::MemberCard, amount); }

QFormLayout* BillWindow::BuildMemberPanel(const MemberCaptions& captions, const QString& start)
{
    auto* member = new QFormLayout;
    // Takes the pointer by reference, so each call sets the window's own label member as well as
    // adding the row.
    const auto memberLabel = [&](QLabel*& label, const char* name, const char* caption) {
        label = MakeLabel(this, name, start);
        member->addRow(QString::fromUtf8(caption), label);
    };
    memberLabel(labxm, "labxm", "会员姓名：");
    memberLabel(labklx, "labklx", captions.kind);
    memberLabel(labkyje, "labkyje", captions.balance);
    memberLabel(labkyjf, "labkyjf", "可用积分：");
    memberLabel(labyxq, "labyxq", "有效期至：");
    memberLabel(labcs, "labcs", "可用次数：");
    connect(BlinkTimer, &QTimer::timeout, this, [this] { labcs->setVisible(!labcs->isVisible()); });
    return member;
}

void BillWindow::BuildLineGrid()
{
    const QStringList lineTitles = ConsumptionLineTitles();
    DBGridEh1 = new QTableWidget(0, int(lineTitles.size()), this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels(lineTitles);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    KeepLineColumnsInView(DBGridEh1, LineNameColumn, LineAmountColumn);
}

// Pay must exist before this runs. Methods is read first, because both Pay and SlotMethodName take
// their names from it.
void BillWindow::ReadTenderSetup()
{
    Methods = ReadPaymentMethodNames(m_fdm);
    CountCardMethod = Methods.countCard;
    Pay->NameMethods(Methods);
    Rounding = DueRounding::Read(m_fdm);
}

void BillWindow::ShowLines(bool markLines)
{
    DBGridEh1->setRowCount(int(Bill.lines.size()));
    Money listed;
    for (int row = 0; row < Bill.lines.size(); ++row) {
        const ConsumptionLine& l = Bill.lines[row];
        const Quantity quantity = l.xssl.value_or(Quantity());
        const QList<QTableWidgetItem*> cells = ConsumptionLineCells(l);
        const bool refund = markLines && quantity < Quantity();
        // An empty zdsp or a "*" does not count as transferred.
        const bool transferred = markLines && !l.zdsp.isEmpty() && l.zdsp != u"*";
        for (int col = 0; col < cells.size(); ++col) {
            QTableWidgetItem* item = cells[col];
            if (col == 0) item->setData(Qt::UserRole, l.Pkid);
            // A transferred line stays red even when its quantity is negative, since this test
            // comes first.
            if (transferred) item->setForeground(Qt::red);
            else if (refund) item->setForeground(QColor(0xDC, 0x65, 0x7B));  // $7B65DC
            // The grid takes ownership of the cell and deletes the one it replaces, so showing the
            // lines again leaks nothing.
            DBGridEh1->setItem(row, col, item);
        }
        // Refunds count with their sign: amounts of 100.00 and -30.00 give 70.00. A line without
        // an amount adds 0.
        listed += l.xfje.value_or(Money());
    }
    DBGridEh1->setToolTip(QStringLiteral("消费金额合计：") + listed.toString());
}

void BillWindow::ShowFigures()
{
    ShowCountCardShort(BlinkTimer, labcs, Bill.countCardShort);
    Pay->ShowFigures(Bill);
}

bool BillWindow::RefigureBill(const std::function<CheckoutBill()>& figure)
{
    try {
        WaitCursor hourglass;
        // If figure() throws, the assignment does not happen and the previous bill stays whole.
        // The hourglass goes out of scope before the handler shows its message.
        Bill = figure();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return false;
    }
    // Outside the try block, so a DbError thrown while showing the bill goes on to the caller.
    ShowBill();
    return true;
}

void BillWindow::ShowMemberLabels(const MemberCard& card)
{
    MemberId = card.id;
    // The id is kept as the card gives it and trimmed in Payments. The name is trimmed here, as
    // Payments passes it on unchanged.
    MemberName = card.name.trimmed();
    labxm->setText(card.name);
    labklx->setText(card.kindText);
    labkyje->setText(card.balance.toString());
    // Whole points only: the integer division drops the fraction, so 12750 thousandths show as 12.
    labkyjf->setText(QString::number(card.points.thousandths() / 1000));
    labyxq->setText(card.validUntil.isValid() ? card.validUntil.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString());
    // The uses come from MemberUsesLeft and not from the card, so that field must be set before
    // this call.
    labcs->setText(QString::number(MemberUsesLeft));
}

void BillWindow::ClearMemberLabels()
{
    for (QLabel* label : {labxm, labklx, labyxq}) label->setText(QStringLiteral("无"));
    labkyjf->setText(QStringLiteral("0"));
    // An empty id is what makes Payments report no member, so it is cleared together with the
    // labels.
    MemberId.clear();
    MemberName.clear();
    MemberUsesLeft = 0;
}

void BillWindow::OpenCashDrawer()
{
    // Calling an empty std::function would throw, so a host without a drawer is passed over.
    if (m_host.openCashDrawer) m_host.openCashDrawer();
}
