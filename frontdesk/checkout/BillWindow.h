#pragma once
#include "BillPayments.h"
#include "CheckoutBill.h"
#include "DueRounding.h"
#include "MemberCardTarget.h"
#include "PaymentMethods.h"
#include <QDialog>
#include <functional>

class QFormLayout;
class QLabel;
class QTableWidget;
class QTimer;
class QWidget;
class TFdm;
class Tender;
class TenderPanel;
struct CheckoutBillSlip;
struct LoginState;

// What the checkout window asks of the main window: station messages, the drawer, printing.
// Each may be left empty (nothing happens).
struct CheckoutHost {
    std::function<bool(const QString& codes)> sendTagsInCheckout;
    std::function<bool(const QString& codes)> sendTagsChanged;
    std::function<void()> openCashDrawer;
    std::function<void(const CheckoutBillSlip& slip)> printBill;
    // After a settle or a release: the shoe slips of the freed tags and the boards.
    std::function<void(const QString& billNo, const QString& time)> printShoeSlips;
    std::function<void(const QString& codes)> refreshRooms;
    // The station's member-card reader (a CardReadResult); empty: the reader System.ini names.
    std::function<QString()> readMemberCard;
};

// The figures of a bill slip as the bill and the payments give them; the window adds the
// number, the tag, the times and the title.
CheckoutBillSlip BillSlipFigures(const CheckoutBill& bill, const Tender& payments, const QString& schemeName);

// What the checkout and the bill modification share: the bill (its lines in DBGridEh1, its
// figures and the payments in Pay), the member panel a card swipe fills, the payment methods
// and the rounding rule. Requests and slips are built from this state, never from the labels.
class BillWindow : public QDialog, public MemberCardTarget {
    Q_OBJECT
public:
    // The window builds its controls and then reads its tender setup (ReadTenderSetup).
    BillWindow(TFdm& fdm, LoginState& login, CheckoutHost host, QWidget* parent);
    ~BillWindow() override;

    TFdm& Data() { return m_fdm; }
    LoginState& Login() { return m_login; }
    const CheckoutHost& Host() const { return m_host; }

    PaymentMethodNames Methods;
    QString CountCardMethod;
    DueRounding Rounding;
    CheckoutBill Bill;
    QString MemberId;         // the member the card swipe chose; empty: none
    QString MemberName;       // of that member
    int MemberUsesLeft = 0;   // the member card's count-card uses, as the member dialog read them

    // The payment methods' names of the slots, as the payment area shows them.
    QString SlotMethodName(int slot) const;
    // The payments as Pay holds them, the chosen member and who takes them: the half of the
    // settle's and the re-settle's request the two windows share.
    BillPayments Payments() const;

    // MemberCardTarget: the member panel and the bill.
    TFdm& CardData() override { return m_fdm; }
    std::function<QString()> CardReader() override;
    QString CashText() override;
    // A card method without a name takes nothing (TenderPanel::SetSlot).
    void SetCardPayment(Money amount) override;

    // The member panel, by designer names.
    QLabel* labxm;
    QLabel* labklx;
    QLabel* labkyje;
    QLabel* labkyjf;
    QLabel* labyxq;
    QLabel* labcs;
    TenderPanel* Pay;
    QTableWidget* DBGridEh1;  // the bill's lines
    QTimer* BlinkTimer;       // labcs blinks while the card cannot cover the count-billed items

protected:
    struct MemberCaptions {
        const char* kind;
        const char* balance;
    };
    // The member panel's rows: name, kind, balance, points, valid until, uses; each label showing start.
    QFormLayout* BuildMemberPanel(const MemberCaptions& captions, const QString& start);
    // The line grid, read only, a row selected whole.
    void BuildLineGrid();
    // The payment methods named in Pay; the rounding rule read. Throws DbError.
    void ReadTenderSetup();
    // The lines in DBGridEh1: each line's id in its first cell; refunds and transferred lines
    // coloured when markLines.
    void ShowLines(bool markLines);
    // The figures, the payments and the count-card warning of Bill.
    void ShowFigures();
    // Bill as figure gives it (under the hourglass), then shown. A database error is shown;
    // false then, and Bill stays.
    bool RefigureBill(const std::function<CheckoutBill()>& figure);
    // The window's view of Bill.
    virtual void ShowBill() = 0;
    // The member's card on the panel: MemberId, MemberName, and MemberUsesLeft as the uses.
    void ShowMemberLabels(const MemberCard& card);
    // The panel emptied (无), no member chosen.
    void ClearMemberLabels();
    void OpenCashDrawer();

    TFdm& m_fdm;
    LoginState& m_login;
    CheckoutHost m_host;
};
