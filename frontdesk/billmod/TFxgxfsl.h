#pragma once
#include "BillEdit.h"
#include "orders/LineEntryForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TFdm;
struct LoginState;

// 消费数量: adds one item to the bill under modification (AddEditedLine); no voucher number and
// no station requirements. Closes after the line is added; the opener refigures the bill.
class TFxgxfsl : public LineEntryForm {
    Q_OBJECT
public:
    TFxgxfsl(TFdm& fdm, LoginState& login, const BillUnderEdit& bill, const EditItemChoice& item,
             QWidget* parent = nullptr);

    QLabel* labxmmc;
    QLabel* labmc;
    QLabel* labsph;
    QLabel* labbm;

    void Confirm(bool technician) override;
    // The line the dialog added; empty when it added none.
    QString AddedLineId() const { return m_addedLineId; }

private:
    TFdm& m_fdm;
    LoginState& m_login;
    BillUnderEdit m_bill;
    QString m_addedLineId;
};
