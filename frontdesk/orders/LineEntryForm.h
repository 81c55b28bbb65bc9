#pragma once
#include <QDialog>
#include <QString>
#include <QList>
#include <utility>

class EntryKeys;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// What a line page holds as typed, for the service that checks and books it.
struct LineEntryTyped {
    bool technicianPage = false;
    QString priceText;
    QString quantityText;
    QString technician;    // the technician page's only
    QString serviceStaff;
    bool requested = false;  // 点钟
    bool overtime = false;   // 加班
};

// The two pages of every line dialog (添加消费, 消费修改, 消费数量): 数量 (price, quantity, unit,
// service staff) and 技师 (the same with the technician, 点钟 and 加班), their confirm and
// cancel buttons and their keys. The dialog puts its own rows above them (voucher, item) and
// books or rewrites the line in Confirm; what is typed is read in one place, TypedOn.
class LineEntryForm : public QDialog {
    Q_OBJECT
public:
    QStackedWidget* PageControl;
    QWidget* TabSheet1;  // 数量
    QLineEdit* RzEdit3;  // price
    QLineEdit* RzEdit4;  // quantity
    QLineEdit* RzEdit7;  // service staff
    QLabel* labdw;
    QPushButton* RzBitBtn3;
    QPushButton* RzBitBtn4;
    QWidget* TabSheet2;  // 技师
    QLineEdit* RzEdit1;  // price
    QLineEdit* RzEdit2;  // quantity
    QLineEdit* RzEdit5;  // technician
    QLineEdit* RzEdit6;  // service staff
    QCheckBox* RzCheckBox1;  // 点钟
    QCheckBox* RzCheckBox2;  // 加班
    QLabel* labjsdw;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

    void RzBitBtn3Click() { Confirm(false); }
    void RzBitBtn1Click() { Confirm(true); }

protected:
    using Row = std::pair<QString, QWidget*>;
    // headRows come first on the 数量 and the 技师 page; unitBeside stands beside a page's unit.
    struct PageRows {
        QList<Row> quantityHead;
        QList<Row> technicianHead;
        QWidget* quantityUnitBeside = nullptr;
        QWidget* technicianUnitBeside = nullptr;
    };
    explicit LineEntryForm(QWidget* parent);
    // Lays the pages out and connects F2, ← and → and the boxes' characters: the quantity boxes
    // take digits, '.' and '-' only, the price boxes too when filterPrices.
    void BuildPages(const PageRows& rows, bool filterPrices);
    // The page's boxes.
    QLineEdit* PriceBox(bool technician) const { return technician ? RzEdit1 : RzEdit3; }
    QLineEdit* QuantityBox(bool technician) const { return technician ? RzEdit2 : RzEdit4; }
    QLineEdit* ServiceBox(bool technician) const { return technician ? RzEdit6 : RzEdit7; }
    // What the page holds; the flags read on either page (the dialog keeps them or not).
    LineEntryTyped TypedOn(bool technician) const;
    // F2 or a confirm button on the page.
    virtual void Confirm(bool technician) = 0;

    EntryKeys* Keys;
};
