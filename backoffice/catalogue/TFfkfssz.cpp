/*
 * Holds the dialog for one payment method and the window that lists them all. The window opens the
 * dialog with an empty code to add or with the selected code to edit, then reads SavedCode and
 * reloads. The dialog turns its widgets into a PaymentMethod and leaves the rules to
 * PaymentMethodService::Save, showing whatever refusal comes back. Whether the code field is
 * enabled is the dialog's only record of its mode.
 */
#include "TFfkfssz.h"
#include "app/TextLimits.h"
#include "CatalogueGrid.h"
#include "CatalogueText.h"
#include "FormSupport.h"
#include "PaymentMethodService.h"
#include "app/WaitCursor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFfkfsxx::TFfkfsxx(TFdm& fdm, const LoginState& login, const QString& code, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(QStringLiteral("Ffkfsxx"));
    setWindowTitle(QStringLiteral("付款方式信息"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    LimitToColumn(RzEdit1, "Fkfs", "FKbm");
    LimitToColumn(RzEdit2, "Fkfs", "Fkfsmc");
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems({QStringLiteral("禁用"), QStringLiteral("启用")});
    RzComboBox1->setCurrentIndex(1);
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("优惠方式"));
    RzCheckBox2 = NamedBox(this, QStringLiteral("RzCheckBox2"), QStringLiteral("是储值卡"));
    RzCheckBox3 = NamedBox(this, QStringLiteral("RzCheckBox3"), QStringLiteral("是券"));
    RzCheckBox4 = NamedBox(this, QStringLiteral("RzCheckBox4"), QStringLiteral("是银行卡"));
    RzCheckBox5 = NamedBox(this, QStringLiteral("RzCheckBox5"), QStringLiteral("是次卡"));
    RzCheckBox6 = NamedBox(this, QStringLiteral("RzCheckBox6"), QStringLiteral("需要验证"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出");

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("编码"), RzEdit1);
    form->addRow(QString(), new QLabel(QStringLiteral("(编号不能为空且不能重复)"), this));
    form->addRow(QStringLiteral("付款方式"), RzEdit2);
    form->addRow(QString(), new QLabel(QStringLiteral("(付款方式不能为空且不能重复)"), this));
    form->addRow(QStringLiteral("当前状态"), RzComboBox1);
    // These boxes exclude each other like radio buttons, but all of them may be off, which makes
    // an ordinary method. RzCheckBox6 combines freely with any kind.
    const QList<QCheckBox*> kinds{RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RzCheckBox5};
    for (QCheckBox* box : kinds) {
        form->addRow(box);
        // The list is captured by value because the lambda outlives this constructor. Clearing
        // another box fires this handler again with on false, and the early return ends the chain
        // there.
        connect(box, &QCheckBox::toggled, this, [box, kinds](bool on) {
            if (!on) return;
            for (QCheckBox* other : kinds)
                if (other != box) other->setChecked(false);
        });
    }
    form->addRow(RzCheckBox6);
    form->addRow(new QLabel(QStringLiteral("提示：储值卡和次卡在系统只能存在一个"), this));
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // setFocus also has an overload taking a focus reason; qOverload<> picks the one without
    // arguments.
    connect(RzEdit1, &QLineEdit::returnPressed, RzEdit2, qOverload<>(&QWidget::setFocus));
    connect(RzEdit2, &QLineEdit::returnPressed, RzComboBox1, qOverload<>(&QWidget::setFocus));

    PaymentMethodService methods(m_fdm, m_login);
    if (code.isEmpty()) {
        // The proposal is only a start: the field stays enabled and the user may type another
        // code.
        RzEdit1->setText(methods.ProposeCode());
        return;
    }
    // Keeps the key fixed while editing and marks edit mode for RzBitBtn1Click, so enabling this
    // field later would turn a save into an insert.
    RzEdit1->setEnabled(false);
    PaymentMethod m;
    methods.Load(code, m);
    RzEdit1->setText(m.FKbm);
    RzEdit2->setText(m.Fkfsmc);
    // Any text other than 禁用, an empty one included, is shown as 启用.
    RzComboBox1->setCurrentIndex(m.Fkfsqy == u"禁用" ? 0 : 1);
    // The exclusion handlers are already connected, so if a row had several kinds set the last one
    // would win: yhfs and ck both set would leave only RzCheckBox5 ticked.
    RzCheckBox1->setChecked(m.yhfs);
    RzCheckBox2->setChecked(m.hyk);
    RzCheckBox3->setChecked(m.yhq);
    RzCheckBox4->setChecked(m.yhk);
    RzCheckBox5->setChecked(m.ck);
    RzCheckBox6->setChecked(m.yz);
    // Disabled boxes still report their state, so the save sends the loaded values back unchanged,
    // 需要验证 among them.
    if (m.ck || m.hyk)  // the kind of the card methods cannot change
        for (QCheckBox* box : {RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RzCheckBox5, RzCheckBox6})
            box->setEnabled(false);
}

void TFfkfsxx::RzBitBtn1Click()
{
    const bool adding = RzEdit1->isEnabled();
    PaymentMethod m;
    m.FKbm = RzEdit1->text();
    m.Fkfsmc = RzEdit2->text();
    m.Fkfsqy = RzComboBox1->currentText();
    m.yhfs = RzCheckBox1->isChecked();
    m.hyk = RzCheckBox2->isChecked();
    m.yhq = RzCheckBox3->isChecked();
    m.yhk = RzCheckBox4->isChecked();
    m.ck = RzCheckBox5->isChecked();
    m.yz = RzCheckBox6->isChecked();
    // Declared outside the block so that the hourglass ends with the inner scope, before any
    // message opens.
    SettingsResult result;
    {
        WaitCursor hourglass;
        result = PaymentMethodService(m_fdm, m_login).Save(m, adding);
    }
    if (!result) {
        // A refusal by a check has no error text and goes to Tip; a failure with error text goes
        // to Inform, and the focus returns to the name. Either way the dialog stays open with the
        // input kept.
        if (result.error.isEmpty()) return Tip(this, result);
        Inform(this, result);
        RzEdit2->setFocus();
        return;
    }
    // Trimmed as Save trims it, so that it equals the stored code the list is reloaded with.
    SavedCode = m.FKbm.trimmed();
    if (!adding) return accept();
    // Add mode goes on with a new code and an empty name. The state and the ticked boxes are kept
    // for the next method.
    RzEdit1->setText(PaymentMethodService(m_fdm, m_login).ProposeCode());
    RzEdit2->clear();
    RzEdit2->setFocus();
}

void TFfkfsxx::keyPressEvent(QKeyEvent* event)
{
    // The combo box is the last stop of the Enter chain, so Enter there confirms. Going through
    // click() keeps the save inside the guarded handler; Key_Enter is the one on the keypad.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && RzComboBox1->hasFocus())
        return RzBitBtn1->click();
    QDialog::keyPressEvent(event);
}

// FKbm serves as the row key without being shown. The 系统内置 column shows Status, which decides
// about deleting; the xg lock on editing has no column, so a row without the flag can still be
// refused by the edit button.
TFfkfssz::TFfkfssz(TFdm& fdm, const LoginState& login, QWidget* parent)
    : CatalogueListWindow(
          fdm, login, QStringLiteral("Ffkfssz"), QStringLiteral("付款方式设置"),
          {{QStringLiteral("付款方式"), QStringLiteral("Fkfsmc")},
           {QStringLiteral("付款顺序"), QStringLiteral("fkfspl"), CatalogueGrid::Kind::Text, true},
           {QStringLiteral("系统内置"), QStringLiteral("Status"), CatalogueGrid::Kind::Flag},
           {QStringLiteral("状态"), QStringLiteral("Fkfsqy")}},
          QStringLiteral("FKbm"),
          // The checkout offers six ordinary methods besides the two card methods.
          QStringLiteral("付款方式在此可以设定多个,但是前台收银仅显示前6个付款方式；付款顺序的第一个为默认付款方式；\n"
                         "系统内置就是不允许删除；状态就是显示该付款方式是否停用或启用;启用后在前台显示;\n"
                         "在不需要该付款方式的情况下建议你选择停用,不要直接删除"),
          parent)
{
    setWindowState(Qt::WindowMaximized);
    LoadList();
}

void TFfkfssz::LoadList(const QString& code)
{
    DBGridEh1->Load(PaymentMethodService(m_fdm, m_login).All(), code);
}

void TFfkfssz::RzBitBtn1Click()
{
    TFfkfsxx dialog(m_fdm, m_login, QString(), this);
    dialog.exec();
    // The list is reloaded once, after the dialog has closed, with the code of the last method
    // saved or else the current one.
    LoadList(dialog.SavedCode.isEmpty() ? DBGridEh1->CurrentKey() : dialog.SavedCode);
}

void TFfkfssz::RzBitBtn2Click()
{
    if (DBGridEh1->IsEmpty()) return Tip(this, SettingsResult::Refused(CatalogueText::NoRow));
    const QString code = DBGridEh1->CurrentKey();
    // Stops a locked method before its dialog opens; Save repeats the check for the time the
    // dialog was open.
    const SettingsResult editable = PaymentMethodService(m_fdm, m_login).CheckEdit(code);
    if (!editable) return Tip(this, editable);
    TFfkfsxx dialog(m_fdm, m_login, code, this);
    dialog.exec();
    LoadList(code);
}

void TFfkfssz::RzBitBtn4Click()
{
    if (DBGridEh1->IsEmpty()) return Tip(this, SettingsResult::Refused(CatalogueText::NoRow));
    PaymentMethodService methods(m_fdm, m_login);
    const QString code = DBGridEh1->CurrentKey();
    const SettingsResult check = methods.CheckDelete(code);
    if (!check) return Tip(this, check);
    if (!Ask(QStringLiteral("建议你停用,删除可能会造成部分数据的丢失,真的要删除吗？"))) return;
    // Delete runs CheckDelete once more, so it can still refuse after the user has confirmed.
    const SettingsResult deleted = methods.Delete(code);
    if (!deleted) Tip(this, deleted);
    LoadList();
}
