#pragma once
#include "Tender.h"
#include <QWidget>
#include <array>

class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct CheckoutBill;
struct PaymentMethodNames;

// The bill's figures and the payment area of the checkout and of the bill modification: cash,
// the eight non-cash slots with their method buttons, the count-card uses, the non-cash total
// and the change. What is typed keeps Payments in step (cash is always the rest); a slot whose
// method has no name takes no amount.
class TenderPanel : public QWidget {
    Q_OBJECT
public:
    struct Captions {
        QString deposit;  // of labyj
        QString balance;  // of labye
    };
    TenderPanel(const Captions& captions, QWidget* parent);

    // Names the buttons after the enabled payment methods and labjck after the count card.
    void NameMethods(const PaymentMethodNames& methods);
    // A further figure row (a label of the window's own), after the others.
    QLabel* AddFigure(const char* name, const QString& caption, const QString& start);
    // The bill's figures and uses shown; the payments stay, cash becomes the rest.
    void ShowFigures(const CheckoutBill& bill);
    // Every amount cleared, cash = the balance.
    void Reset(Money balance);
    // An amount the window sets for the slot (the card payment, the on-account charge): the one
    // way a slot is set other than by typing. A slot whose method has no name takes no amount:
    // said, and the slot stays empty.
    void SetSlot(int slot, Money amount);
    void FocusCash();
    // The edits shown as Payments holds them.
    void ShowPayments();

    Tender Payments;

    // Figures.
    QLabel* labxf;
    QLabel* labyh;
    QLabel* labck;
    QLabel* labzs;
    QLabel* labmd;
    QLabel* labys;
    QLabel* labyj;
    QLabel* labye;
    // Payments.
    QLineEdit* RzEdit8;  // cash
    // The non-cash edits in slot order: RzEdit2 (member card), RzEdit3 (on account), RzEdit4
    // to RzEdit7, RzEdit9, RzEdit10 (other methods 1 to 6); their buttons RzBitBtn6 to RzBitBtn13.
    std::array<QLineEdit*, Tender::SlotCount> SlotEdits{};
    std::array<QPushButton*, Tender::SlotCount> SlotButtons{};
    QLabel* labjck;         // count-card method
    QSpinBox* RzSpinEdit1;  // count-card uses
    QLabel* labzje;         // 总金额 of the non-cash slots
    QLabel* labzl;          // 找零
    QGridLayout* PaymentRows;  // caption, edit, and a free third column for the window's keys

private:
    // What was typed into a slot's edit, taken as the operator's entry.
    void SlotEdited(int slot);
    void CashEdited();
    // A slot whose method has no name: the amount refused (said, the slot emptied), true.
    bool RefusedForNoMethod(int slot);
    QFormLayout* m_figureRows;
};
