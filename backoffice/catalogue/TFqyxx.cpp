/*
 * Adds areas one after another or edits a single one, saving through AreaService under the
 * AreaRight given by the opener. An empty code selects add mode, which the enabled code field then
 * stands for. Each successful save sets SavedCode and emits Saved, so the opener can refresh while
 * the dialog is still open.
 */
#include "TFqyxx.h"
#include "app/TextLimits.h"
#include "AreaService.h"
#include "FormSupport.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

TFqyxx::TFqyxx(TFdm& fdm, const LoginState& login, const QString& code, QWidget* parent, AreaRight right)
    : QDialog(parent), m_fdm(fdm), m_login(login), m_right(right)
{
    setObjectName(QStringLiteral("Fqyxx"));
    setWindowTitle(QStringLiteral("手牌区域信息"));
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    LimitToColumn(RzEdit3, "Area", "qybm");
    LimitToColumn(RzEdit4, "Area", "qymc");
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems({QStringLiteral("开"), QStringLiteral("关")});
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认[F2]");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "取消[Esc]");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("区域编码"), RzEdit3);
    form->addRow(QStringLiteral("区域名称"), RzEdit4);
    form->addRow(QStringLiteral("当前状态"), RzComboBox1);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit3, &QLineEdit::returnPressed, RzEdit4, qOverload<>(&QWidget::setFocus));
    connect(RzEdit4, &QLineEdit::returnPressed, RzComboBox1, qOverload<>(&QWidget::setFocus));

    if (code.isEmpty()) {
        RzEdit3->setText(AreaService(m_fdm, m_login, m_right).ProposeCode());
        return;
    }
    // Marks edit mode and protects the key. If no row is found, the fields stay empty and the mode
    // is still edit.
    RzEdit3->setEnabled(false);
    QSqlQuery row = m_fdm.Run(QStringLiteral("SELECT qybm, qymc, dqzt FROM Area WHERE qybm = ?"), {code});
    if (row.next()) {
        RzEdit3->setText(row.value(0).toString().trimmed());
        RzEdit4->setText(row.value(1).toString().trimmed());
        // Only 关 selects the second entry; any other stored text is shown as 开.
        RzComboBox1->setCurrentIndex(row.value(2).toString().trimmed() == u"关" ? 1 : 0);
    }
}

void TFqyxx::RzBitBtn1Click()
{
    const bool adding = RzEdit3->isEnabled();
    SettingsResult result;
    {
        WaitCursor hourglass;
        result = AreaService(m_fdm, m_login, m_right).Save({RzEdit3->text(), RzEdit4->text(), RzComboBox1->currentText()}, adding);
    }
    if (!result.ok) {
        Tip(this, result);
        if (!result.field.isEmpty()) return;  // a check: the dialog stays on the field
    } else {
        // Set before the signal, so a slot that reads it sees the new code. A later failure leaves
        // it at the last success.
        SavedCode = RzEdit3->text().trimmed();
        emit Saved(SavedCode);
    }
    // Reached after a success or a failure that names no field. An edit then closes in both cases,
    // and the dialog result tells them apart.
    if (!adding) {
        result.ok ? accept() : reject();
        return;
    }
    // Add mode stays open for the next area, also after a failure.
    try {
        RzEdit3->setText(AreaService(m_fdm, m_login, m_right).ProposeCode());
    } catch (const DbError&) {
    }
    RzEdit4->clear();
    FocusByKey(RzEdit3);
}

// F2 confirms from anywhere in the dialog, Enter only from the combo box, since in the text fields
// it moves on to the next input.
void TFqyxx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) return RzBitBtn1->click();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && RzComboBox1->hasFocus())
        return RzBitBtn1->click();
    QDialog::keyPressEvent(event);
}
