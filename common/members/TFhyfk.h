#pragma once
#include "MemberHost.h"
#include "MemberIssue.h"
#include <QDialog>
#include <QSqlRecord>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// 会员发卡: issues member cards one after another, or, given the member's row, edits him.
class TFhyfk : public QDialog {
    Q_OBJECT
public:
    explicit TFhyfk(MemberHost host, std::optional<QSqlRecord> member = std::nullopt, QWidget* parent = nullptr);

    bool Issuing() const;
    void RzBitBtn1Click();   // 发卡[F10]
    void RzBitBtn17Click();  // 读卡
    // The member issued or edited last; empty when none.
    QString ChosenMemberId() const { return m_chosen; }
    MemberEntry Entry() const;
    // Where Enter moves from the field: the next field, nullptr for the save, nothing when
    // the field is not on the Enter path.
    std::optional<QWidget*> EnterTarget(QWidget* from) const;

    QLineEdit* RzEdit1;   // card number
    QLineEdit* RzEdit10;  // own number
    QLineEdit* RzEdit2;   // name
    QLineEdit* RzEdit4;   // telephone
    QComboBox* RzComboBox4;  // sex
    QDateEdit* RzDateTimePicker1;  // birth date; the minimum date means none
    QLineEdit* RzEdit9;   // identity kind
    QLineEdit* RzEdit3;   // identity number
    QComboBox* RzComboBox1;  // grade
    QComboBox* RzComboBox3;  // kind
    QComboBox* RzComboBox2;  // status
    QDateEdit* RzDateTimeEdit1;  // valid until; the minimum date means none
    QLineEdit* RzEdit11;  // opening balance
    QLineEdit* RzEdit8;   // opening points
    QSpinBox* RzSpinEdit1;   // opening uses
    QComboBox* RzComboBox5;  // sales person
    QLineEdit* RzEdit5;   // address
    QCheckBox* RzCheckBox3;  // set a password
    QLineEdit* RzEdit6;
    QLineEdit* RzEdit7;
    QCheckBox* RzCheckBox1;  // stored value with discount
    QCheckBox* RzCheckBox4;  // overdraft
    QCheckBox* RzCheckBox2;  // earns points
    QGroupBox* RzGroupBox1;  // quick top-up
    QLineEdit* RzEdit12;  // paid
    QLineEdit* RzEdit13;  // gift
    QLineEdit* RzEdit14;  // credited
    QSpinBox* RzSpinEdit2;   // top-up uses
    QComboBox* RzComboBox6;  // payment method
    QCheckBox* RzCheckBox5;  // print the slip
    QLabel* labdj;
    QLabel* lablx;
    QPushButton* RzBitBtn17;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void loadLists();
    void applyRights();
    void fillFrom(const QSqlRecord& member);
    void kindChosen(bool byOperator);
    void updateCredited();
    void clearAfterSave();
    void focusField(MemberField field);
    MemberHost m_host;
    std::optional<QSqlRecord> m_member;
    QStringList m_gradeCodes;
    QString m_chosen;
};
