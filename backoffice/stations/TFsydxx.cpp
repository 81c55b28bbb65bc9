/*
 * Holds the dialog that adds or renames a station and the one that asks for the designer's access
 * code. The station dialog settles on adding or renaming once, by whether the constructor got a
 * code, and sends its input through StationService; adding keeps it open with a newly proposed
 * code, renaming closes it. The access dialog closes as accepted only after
 * CheckDesignerAccessCode agrees, and the outcome can then be read from Granted().
 */
#include "TFsydxx.h"
#include "login/OperatorRights.h"
#include "app/TextLimits.h"
#include "StationService.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include <QDate>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFsydxx::TFsydxx(const BackOfficeDesk& desk, const QString& code, const QString& name, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_new(code.trimmed().isEmpty())
{
    setObjectName(QStringLiteral("Fsydxx"));
    setWindowTitle(QStringLiteral("收银点信息"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    RzEdit4 = MakeEdit(this, "RzEdit4");
    LimitToColumn(RzEdit1, "Syd", "Sydbm");
    LimitToColumn(RzEdit4, "Syd", "sydmc");
    form->addRow(QStringLiteral("收银点编码："), RzEdit1);
    form->addRow(QStringLiteral("收银点名称："), RzEdit4);
    layout->addLayout(form);
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("确认[F2]"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("取消[Esc]"));
    layout->addLayout(PlainButtonRow({RzBitBtn3, RzBitBtn1}));
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFsydxx::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::returnPressed, RzEdit4, qOverload<>(&QWidget::setFocus));
    // Without the sydsz right the button stays disabled, and keyPressEvent honours the same state
    // for F2.
    RzBitBtn3->setEnabled(desk.login.OperatorRights.sydsz);
    if (m_new) {
        RzEdit1->setText(StationService(desk.fdm, desk.login).ProposeCode());
    } else {
        RzEdit1->setText(code.trimmed());
        // A rename finds its station by the code, so the code must stay as it came in.
        RzEdit1->setEnabled(false);
        RzEdit4->setText(name.trimmed());
    }
}

void TFsydxx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        // F2 ends here even when the button is disabled, so it never reaches QDialog.
        if (RzBitBtn3->isEnabled()) RzBitBtn3->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFsydxx::RzBitBtn3Click()
{
    StationService service(m_desk.fdm, m_desk.login);
    const SettingsResult result = m_new ? service.Add(RzEdit1->text(), RzEdit4->text())
                                        : service.Rename(RzEdit1->text(), RzEdit4->text());
    // The focus is chosen by comparing the whole message, so the literal has to match the
    // service's text; any other refusal goes to the code box.
    if (!result) {
        TFWxts::ShowTip(result.message, this);
        (result.message == u"收银点名称不能为空！" ? RzEdit4 : RzEdit1)->setFocus();
        return;
    }
    // Taken before the code box gets the next proposal, which would otherwise be remembered
    // instead. A later refusal leaves it unchanged.
    SavedCode = RzEdit1->text().trimmed();
    if (!m_new) {
        accept();
        return;
    }
    RzEdit1->setText(service.ProposeCode());
    RzEdit4->clear();
    RzEdit4->setFocus();
}

TFxtyzm::TFxtyzm(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fxtyzm"));
    setWindowTitle(QStringLiteral("安全验证码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请在下面输入系统安全码："), this));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setEchoMode(QLineEdit::Password);
    layout->addWidget(RzEdit1);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消"));
    layout->addLayout(PlainButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxtyzm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFxtyzm::RzBitBtn1Click);
}

void TFxtyzm::RzBitBtn1Click()
{
    const SettingsResult result = CheckDesignerAccessCode(m_desk.fdm, m_desk.login, RzEdit1->text(), QDate::currentDate());
    if (!result) {
        TFWxts::ShowTip(result.message, this);
        RzEdit1->setFocus();
        return;
    }
    // Set only past the check, so a cancelled or refused dialog leaves Granted() false.
    m_granted = true;
    accept();
}
