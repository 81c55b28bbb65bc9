/*
 * Edits one agreement customer's data, either for a new agreement or for an existing one, as
 * decided once in the constructor and kept in m_new. A new form starts with a proposed code and,
 * after each save, empties boxes and proposes the next, so several agreements can be signed in a
 * row. An edit form is filled from the given data, with the code and verification boxes disabled,
 * and closes after saving. Both ways save through SpeedButton3Click, which reports the saved code
 * to the m_saved callback.
 */
#include "TFxykh.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* edit(QWidget* parent, const char* name, bool masked = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}
}  // namespace

TFxykh::TFxykh(MemberHost host, std::optional<AgreementCustomerData> editing,
               std::function<void(const QString&)> saved, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_new(!editing), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("TFxykh"));
    setWindowTitle(QStringLiteral("协议客户信息"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("协议编号："), RzEdit10 = edit(this, "RzEdit10"));
    form->addRow(QStringLiteral("客户名称："), RzEdit2 = edit(this, "RzEdit2"));
    form->addRow(QStringLiteral("负 责 人："), RzEdit3 = edit(this, "RzEdit3"));
    form->addRow(QStringLiteral("联系座机："), RzEdit4 = edit(this, "RzEdit4"));
    form->addRow(QStringLiteral("移动电话："), RzEdit1 = edit(this, "RzEdit1"));
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->addItems({QStringLiteral("有效"), QStringLiteral("中止")});
    form->addRow(QStringLiteral("协议状态："), RzComboBox2);
    form->addRow(QStringLiteral("验证密码："), RzEdit8 = edit(this, "RzEdit8", true));
    form->addRow(QStringLiteral("验证确认："), RzEdit5 = edit(this, "RzEdit5", true));
    form->addRow(QStringLiteral("单位地址："), RzEdit7 = edit(this, "RzEdit7"));
    RzMemo1 = new QPlainTextEdit(this);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    form->addRow(QStringLiteral("协议备注："), RzMemo1);
    // Pairs each free-text box with its Cus_Gz column; the box numbers do not follow the form's
    // order, so check a pair against the rows above. The verification boxes are left out because
    // their text is stored only as a hash.
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit10, "CusCode"}, {RzEdit2, "Cusxm"},
                                       {RzEdit3, "Cusfzr"}, {RzEdit4, "Custel"}, {RzEdit1, "Cushand"},
                                       {RzEdit7, "Cusdz"}, {RzMemo1, "Cusbz"}})
        LimitToColumn(box, "Cus_Gz", column);
    SpeedButton3 = new QPushButton(QStringLiteral("确定[F10]"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4 = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    // Keeps Enter for the field chain below instead of letting it press a button.
    for (QPushButton* b : {SpeedButton3, SpeedButton4}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter moves on through the fields, one a press (the verification pair only while enabled), and
    // saves from the remark.
    EnterChain({RzEdit10, RzEdit2, RzEdit3, RzEdit4, RzEdit1, RzComboBox2, RzEdit8, RzEdit5, RzEdit7, RzMemo1});
    OnEnter(RzMemo1, [this] { SpeedButton3Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, &TFxykh::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::reject);

    if (m_new) {
        propose();
    } else {
        const AgreementCustomerData& d = *editing;
        RzEdit10->setText(d.code.trimmed());
        // The code identifies the customer and does not change in an edit. A disabled box still
        // returns its text, so SpeedButton3Click can read it.
        RzEdit10->setEnabled(false);
        RzEdit2->setText(d.name.trimmed());
        RzEdit3->setText(d.person.trimmed());
        RzEdit4->setText(d.phone.trimmed());
        RzEdit7->setText(d.address.trimmed());
        RzEdit1->setText(d.mobile.trimmed());
        // This combo box is not editable, so setCurrentText only selects an item already listed;
        // any other state leaves the first one, 有效, selected.
        RzComboBox2->setCurrentText(d.state.trimmed());
        RzMemo1->setPlainText(d.remark.trimmed());
        // The verification code is changed only in its own window.
        RzEdit8->setEnabled(false);
        RzEdit5->setEnabled(false);
        RzEdit2->setFocus();
    }
}

// Used at opening and after each new agreement. If the code cannot be read, the message is shown
// and the box stays as it was, still open for typing a code by hand.
void TFxykh::propose()
{
    try {
        RzEdit10->setText(ProposeAgreementCode(m_host.fdm));
    } catch (const DbError& e) {
        AskOrTell(e.message(), 0);
    }
    FocusByKey(RzEdit10);
}

// F10 saves from wherever the key reaches the dialog. Other keys must go on to QDialog, which
// closes the window on Esc.
void TFxykh::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10) {
        SpeedButton3Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFxykh::SpeedButton3Click()
{
    // Filled by position, in the member order of AgreementCustomerData: landline (RzEdit4) comes
    // before mobile (RzEdit1), and the address follows the state. All are QStrings, so a swap
    // would compile.
    const AgreementCustomerData data{RzEdit10->text(), RzEdit2->text(), RzEdit3->text(), RzEdit4->text(),
                                     RzEdit1->text(), RzComboBox2->currentText(), RzEdit7->text(),
                                     RzMemo1->toPlainText()};
    // Only signing passes the verification pair; an edit leaves the stored code alone.
    const AgreementOutcome out = m_new ? SignAgreement(m_host.fdm, data, RzEdit8->text(), RzEdit5->text(), m_host.OperatorCode)
                                       : EditAgreement(m_host.fdm, data, m_host.OperatorCode);
    AskOrTell(out.message, 0);
    if (!out.ok) {
        if (out.field == AgreementOutcome::Code) RzEdit10->setFocus();
        else if (out.field == AgreementOutcome::Name) RzEdit2->setFocus();
        else if (out.field == AgreementOutcome::VerifyCode) {
            // Both boxes are emptied, so the pair has to be typed again from the start.
            RzEdit8->clear();
            RzEdit5->clear();
            RzEdit8->setFocus();
        }
        return;
    }
    // Runs before the form closes or is emptied. The code is trimmed so that the list can find the
    // row by it, and the test is needed because calling an empty std::function throws.
    if (m_saved) m_saved(data.code.trimmed());
    if (!m_new) {
        accept();
        return;
    }
    for (QLineEdit* e : {RzEdit10, RzEdit2, RzEdit3, RzEdit4, RzEdit8, RzEdit7}) e->clear();
    // Must follow the save, so that the agreement just signed counts: if XY2406 was saved as the
    // highest code, XY2407 comes next.
    propose();
}
