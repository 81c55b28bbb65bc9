/*
 * Issues a new member card, with an optional quick top-up, or edits an existing member, in one
 * form. The constructor picks the mode by closing the card-number field when a member record is
 * given, and Issuing() reads the mode back from there. Operator rights, the card kind and the mode
 * together decide which fields are open, and the order in which they are applied matters. Entry()
 * gathers the fields unchecked into a MemberEntry, which IssueMember or EditMember takes and
 * answers with a result that steers message, focus, printing and closing. Enter follows its own
 * path through the open fields, laid down in EnterTarget.
 */
#include "TFhyfk.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "MemberFormSupport.h"
#include "MemberTopUp.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Stands for "no date": it is the lowest date of both date fields, and dateOf turns it back into a
// null QDate. A true 1900-01-01 therefore counts as not entered.
const QDate NoDate(1900, 1, 1);

// Returns the widget with its own type, so a field can be created, named, assigned and added to a
// layout in one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QDateEdit* dateField(QWidget* parent, const char* name)
{
    auto* d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setMinimumDate(NoDate);
    // QDateEdit shows this text in place of its minimum date. It is a space because an empty text
    // would switch the feature off and show 1900-01-01.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(NoDate);
    return d;
}
QDate dateOf(const QDateEdit* d)
{
    return d->date() == NoDate ? QDate() : d->date();
}
// A NULL column, or one missing from the record, comes out as an empty string.
QString text(const QSqlRecord& r, const char* field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}
QString amountText(const QVariant& v)
{
    return Money::fromVariant(v).toString();
}
}  // namespace

// With a member record the form edits that member; without one it issues a new card. The signals
// are connected at the end, so filling the form does not set off the handlers that write settings.
TFhyfk::TFhyfk(MemberHost host, std::optional<QSqlRecord> member, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), m_member(std::move(member))
{
    setObjectName(QStringLiteral("TFhyfk"));
    setWindowTitle(QStringLiteral("会员发卡"));
    // Creates every widget, so it has to run before anything that touches a field.
    build();
    loadLists();
    SystemIni& ini = m_host.fdm.Ini();
    RzCheckBox5->setChecked(ini.readBool(QStringLiteral("CzPrint"), false, QStringLiteral("CzPrint1")));
    // The same setting as in TFhycz, a position in the same list of methods; a value outside the
    // list is ignored.
    const int method = ini.readInt(QStringLiteral("czfk"), 0);
    if (method >= 0 && method < RzComboBox6->count()) RzComboBox6->setCurrentIndex(method);
    if (m_member) {
        // This turns Issuing() false, so it must come before applyRights(), the choice of filling
        // below and kindChosen(), which all ask it.
        RzEdit1->setEnabled(false);
        RzEdit8->setEnabled(false);
        RzCheckBox3->setEnabled(false);
        RzSpinEdit1->setEnabled(false);
        // Such a member keeps the present card kind; Enter then passes from the grade straight to
        // the card state.
        if (text(*m_member, "hyfl") == u"CZ") RzComboBox3->setEnabled(false);
    }
    // Goes before fillFrom(), which closes again the balance that a right may open here.
    applyRights();
    if (Issuing()) {
        const int kind = ini.readInt(QStringLiteral("CardKInd"), 1);
        // A saved kind outside 0 to 2 falls back to 1, the second entry.
        RzComboBox3->setCurrentIndex(kind >= 0 && kind < 3 ? kind : 1);
        // The points option is remembered per card kind under the kind's text, so the kind has to
        // be chosen first.
        RzCheckBox2->setChecked(ini.readBool(QStringLiteral("CardJF"), true, RzComboBox3->currentText()));
    } else {
        fillFrom(*m_member);
    }
    // Passing false applies what the kind opens and closes without saving it as the operator's
    // choice.
    kindChosen(false);
    RzBitBtn17->setVisible(m_host.StationHasIcReader);

    connect(RzComboBox3, &QComboBox::currentIndexChanged, this, [this] { kindChosen(true); });
    connect(RzCheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        m_host.fdm.Ini().writeBool(QStringLiteral("CardJF"), on, RzComboBox3->currentText());
        m_host.fdm.Ini().flush();
    });
    // Unticking also empties both password fields, so no half-typed password goes along with the
    // entry.
    connect(RzCheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            RzEdit6->clear();
            RzEdit7->clear();
        }
        RzEdit6->setEnabled(on);
        RzEdit7->setEnabled(on);
    });
    connect(RzCheckBox5, &QCheckBox::clicked, this, [this](bool on) {
        m_host.fdm.Ini().writeBool(QStringLiteral("CzPrint"), on, QStringLiteral("CzPrint1"));
        m_host.fdm.Ini().flush();
    });
    connect(RzComboBox6, &QComboBox::activated, this, [this](int index) {
        m_host.fdm.Ini().writeInt(QStringLiteral("czfk"), index);
        m_host.fdm.Ini().flush();
    });
    // While issuing, the card's own number follows the card number with each keystroke. An own
    // number that differs has to be typed afterwards, or it is overwritten.
    connect(RzEdit1, &QLineEdit::textChanged, this, [this](const QString& number) {
        if (Issuing()) RzEdit10->setText(number);
    });
    connect(RzEdit12, &QLineEdit::textChanged, this, &TFhyfk::updateCredited);
    connect(RzEdit13, &QLineEdit::textChanged, this, &TFhyfk::updateCredited);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhyfk::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn17, &QPushButton::clicked, this, &TFhyfk::RzBitBtn17Click);
    (Issuing() ? RzEdit1 : RzEdit2)->setFocus();
}

// The mode is not stored but read from the card-number field. That field must not be closed for
// another reason while issuing, nor the whole form, since closing a parent closes its children as
// well.
bool TFhyfk::Issuing() const
{
    return RzEdit1->isEnabled();
}

// Builds both columns and gives every widget its object name. Qt's default Tab order follows
// creation order, so moving a line here also moves the field in the Tab sequence.
void TFhyfk::build()
{
    auto* form = new QFormLayout;
    RzEdit1 = named(new QLineEdit(this), "RzEdit1");
    // The card number shows as dots, so bystanders cannot read it off the screen.
    RzEdit1->setEchoMode(QLineEdit::Password);
    RzBitBtn17 = named(new QPushButton(QStringLiteral("读卡"), this), "RzBitBtn17");
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(RzEdit1);
    cardRow->addWidget(RzBitBtn17);
    form->addRow(QStringLiteral("会员卡号："), cardRow);
    form->addRow(QStringLiteral("卡自编号："), RzEdit10 = named(new QLineEdit(this), "RzEdit10"));
    form->addRow(QStringLiteral("会员姓名："), RzEdit2 = named(new QLineEdit(this), "RzEdit2"));
    form->addRow(QStringLiteral("联系电话："), RzEdit4 = named(new QLineEdit(this), "RzEdit4"));
    RzComboBox4 = named(new QComboBox(this), "RzComboBox4");
    RzComboBox4->addItems({QStringLiteral("男"), QStringLiteral("女")});
    form->addRow(QStringLiteral("会员性别："), RzComboBox4);
    form->addRow(QStringLiteral("出生日期："), RzDateTimePicker1 = dateField(this, "RzDateTimePicker1"));
    form->addRow(QStringLiteral("证件类型："), RzEdit9 = named(new QLineEdit(this), "RzEdit9"));
    form->addRow(QStringLiteral("证件号码："), RzEdit3 = named(new QLineEdit(this), "RzEdit3"));
    form->addRow(QStringLiteral("会员等级："), RzComboBox1 = named(new QComboBox(this), "RzComboBox1"));
    RzComboBox3 = named(new QComboBox(this), "RzComboBox3");
    RzComboBox3->addItems({QStringLiteral("储值卡"), QStringLiteral("折扣卡"), QStringLiteral("浴资卡")});
    form->addRow(QStringLiteral("卡 类 别："), RzComboBox3);
    RzComboBox2 = named(new QComboBox(this), "RzComboBox2");
    RzComboBox2->addItems({QStringLiteral("可用"), QStringLiteral("作废"), QStringLiteral("挂失")});
    form->addRow(QStringLiteral("卡 状 态："), RzComboBox2);
    form->addRow(QStringLiteral("有效期至："), RzDateTimeEdit1 = dateField(this, "RzDateTimeEdit1"));
    form->addRow(QStringLiteral("卡内余额："), RzEdit11 = named(new QLineEdit(QStringLiteral("0"), this), "RzEdit11"));
    form->addRow(QStringLiteral("当前积分："), RzEdit8 = named(new QLineEdit(QStringLiteral("0"), this), "RzEdit8"));
    RzSpinEdit1 = named(new QSpinBox(this), "RzSpinEdit1");
    // QSpinBox holds values within its range, so uses can be neither negative nor blank.
    RzSpinEdit1->setRange(0, 99999);
    form->addRow(QStringLiteral("可用次数："), RzSpinEdit1);
    form->addRow(QStringLiteral("推销人员："), RzComboBox5 = named(new QComboBox(this), "RzComboBox5"));
    form->addRow(QStringLiteral("会员地址："), RzEdit5 = named(new QLineEdit(this), "RzEdit5"));
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit1, "CardNum"}, {RzEdit10, "hybh"},
                                       {RzEdit2, "hyxm"}, {RzEdit4, "hydh"}, {RzEdit3, "sfzh"}, {RzEdit5, "hydz"},
                                       {RzEdit9, "KindCard"}})
        LimitToColumn(box, "hy", column);
    // The password, the card's options and the quick top-up make a second column: one column
    // would not fit a 1024x768 screen.
    auto* more = new QFormLayout;
    RzCheckBox3 = named(new QCheckBox(QStringLiteral("设置卡密码"), this), "RzCheckBox3");
    more->addRow(RzCheckBox3);
    more->addRow(QStringLiteral("卡 密 码："), RzEdit6 = named(new QLineEdit(this), "RzEdit6"));
    more->addRow(QStringLiteral("密码确认："), RzEdit7 = named(new QLineEdit(this), "RzEdit7"));
    // Both stay closed until the password option is ticked; EnterTarget relies on the two being
    // open or closed together.
    for (QLineEdit* e : {RzEdit6, RzEdit7}) {
        e->setEchoMode(QLineEdit::Password);
        e->setEnabled(false);
    }
    RzCheckBox1 = named(new QCheckBox(QStringLiteral("储值卡同时享受打折优惠"), this), "RzCheckBox1");
    RzCheckBox4 = named(new QCheckBox(QStringLiteral("该卡允许透支"), this), "RzCheckBox4");
    RzCheckBox2 = named(new QCheckBox(QStringLiteral("该卡参与积分"), this), "RzCheckBox2");
    more->addRow(RzCheckBox1);
    more->addRow(RzCheckBox4);
    more->addRow(RzCheckBox2);

    RzGroupBox1 = named(new QGroupBox(QStringLiteral("快速充值"), this), "RzGroupBox1");
    auto* topUp = new QFormLayout(RzGroupBox1);
    topUp->addRow(QStringLiteral("付款金额："), RzEdit12 = named(new QLineEdit(QStringLiteral("0"), this), "RzEdit12"));
    topUp->addRow(QStringLiteral("本次赠送："), RzEdit13 = named(new QLineEdit(QStringLiteral("0"), this), "RzEdit13"));
    topUp->addRow(QStringLiteral("卡内充值："), RzEdit14 = named(new QLineEdit(QStringLiteral("0"), this), "RzEdit14"));
    // Holds a sum worked out by updateCredited() and is not opened anywhere in this class.
    RzEdit14->setEnabled(false);
    RzSpinEdit2 = named(new QSpinBox(this), "RzSpinEdit2");
    RzSpinEdit2->setRange(0, 99999);
    topUp->addRow(QStringLiteral("卡内充次："), RzSpinEdit2);
    topUp->addRow(QStringLiteral("付款方式："), RzComboBox6 = named(new QComboBox(this), "RzComboBox6"));
    RzCheckBox5 = named(new QCheckBox(QStringLiteral("打印充值单"), this), "RzCheckBox5");
    topUp->addRow(RzCheckBox5);
    // No minus sign is let through, unlike in the top-up form: amounts here can be entered but not
    // taken back.
    for (QLineEdit* e : {RzEdit11, RzEdit8, RzEdit12, RzEdit13, RzEdit14}) AcceptOnly(e, QStringLiteral("0-9."));

    labdj = named(new QLabel(this), "labdj");
    lablx = named(new QLabel(this), "lablx");
    labdj->hide();
    lablx->hide();
    RzBitBtn1 = named(new QPushButton(QStringLiteral("发卡[F10]"), this), "RzBitBtn1");
    RzBitBtn2 = named(new QPushButton(QStringLiteral("放弃[Esc]"), this), "RzBitBtn2");
    // In a QDialog a push button reacts to Enter by default. With that switched off, Enter stays
    // with keyPressEvent and its path through the fields.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn17}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto* second = new QVBoxLayout;
    second->addLayout(more);
    second->addWidget(RzGroupBox1);
    second->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(second);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(labdj);
    layout->addWidget(lablx);
    layout->addLayout(buttons);
}

// Fills sales staff, payment methods and grades. The position of a grade in RzComboBox1 is also
// its position in m_gradeCodes, so an entry added to one must be added to the other.
void TFhyfk::loadLists()
{
    // The blank first entry stands for no sales person.
    RzComboBox5->addItem(QString());
    QSqlQuery staff = m_host.fdm.Run(QStringLiteral("SELECT yggh FROM ygzl ORDER BY yggh"));
    while (staff.next()) RzComboBox5->addItem(staff.value(0).toString().trimmed());
    RzComboBox6->addItems(TopUpMethods(PaymentMethodBook::Read(m_host.fdm)));
    // Grades not marked visible are left out here; fillFrom() adds one back if the edited member
    // has it.
    QSqlQuery grades = m_host.fdm.Run(
        QStringLiteral("SELECT zkfsmc, zkfsbm FROM zkfs WHERE visible = 1 AND djLb = ? ORDER BY zkfsbm"), {QStringLiteral("VIP")});
    while (grades.next()) {
        RzComboBox1->addItem(grades.value(0).toString().trimmed());
        m_gradeCodes << grades.value(1).toString().trimmed();
    }
}

void TFhyfk::applyRights()
{
    const OperatorRights& r = m_host.rights;
    // A closed group closes the fields inside it. Entry() reads the group to see whether a top-up
    // was possible, and EnterTarget ends the Enter path in front of it.
    RzGroupBox1->setEnabled(Issuing() && r.hy_cz);
    RzEdit11->setEnabled(r.kyeqc);
    // Left alone when editing, because the constructor has closed the points by then whatever the
    // right says.
    if (Issuing()) RzEdit8->setEnabled(r.kjfqc);
    RzSpinEdit1->setEnabled(Issuing() && r.kjcqc);
}

// Shows a stored member. Needs loadLists() to have run, since grade and sales person are looked up
// in the lists it fills.
void TFhyfk::fillFrom(const QSqlRecord& m)
{
    labdj->setText(text(m, "zkfsmc"));
    lablx->setText(text(m, "hyflms"));
    RzEdit1->setText(text(m, "hybh"));
    RzEdit2->setText(text(m, "hyxm"));
    RzEdit4->setText(text(m, "hydh"));
    RzComboBox4->setCurrentText(text(m, "hyxb"));
    RzEdit5->setText(text(m, "hydz"));
    // A hidden grade and a sales person no longer on the staff stay the member's own until the
    // operator chooses another: the edit keeps what it did not change.
    const QString gradeCode = text(m, "hydj");
    if (!gradeCode.isEmpty() && !m_gradeCodes.contains(gradeCode)) {
        // A grade without a name shows its code, so the entry is not blank.
        RzComboBox1->addItem(text(m, "zkfsmc").isEmpty() ? gradeCode : text(m, "zkfsmc"));
        m_gradeCodes << gradeCode;
    }
    // An empty grade code is normally not in the list; the position is then -1, nothing is
    // selected, and Entry() reads that back as an empty code.
    RzComboBox1->setCurrentIndex(int(m_gradeCodes.indexOf(gradeCode)));
    RzEdit3->setText(text(m, "sfzh"));
    RzComboBox2->setCurrentText(text(m, "Statusms"));
    const QDateTime until = dateTimeFromSql(m.value(QStringLiteral("endCreated")));
    // A missing or unreadable date leaves the field at NoDate, which shows as blank.
    if (until.isValid()) RzDateTimeEdit1->setDate(until.date());
    RzComboBox3->setCurrentText(text(m, "hyflms"));
    const QDate birth = QDate::fromString(text(m, "hysr"), QStringLiteral("yyyy-MM-dd"));
    if (birth.isValid()) RzDateTimePicker1->setDate(birth);
    RzEdit8->setText(Quantity::fromVariant(m.value(QStringLiteral("dqjf"))).toString());
    RzCheckBox1->setChecked(m.value(QStringLiteral("czkyh")).toInt() != 0);
    RzCheckBox2->setChecked(m.value(QStringLiteral("kjf")).toInt() != 0);
    RzCheckBox4->setChecked(m.value(QStringLiteral("Ktz")).toInt() != 0);
    RzEdit9->setText(text(m, "KindCard"));
    RzEdit10->setText(text(m, "CardNum"));
    RzEdit11->setText(amountText(m.value(QStringLiteral("czje"))));
    RzSpinEdit1->setValue(m.value(QStringLiteral("xfcs")).toInt());
    const QString salesPerson = text(m, "cxry");
    // A member without a sales person matches the blank first entry, so no second blank is added.
    if (RzComboBox5->findText(salesPerson) < 0) RzComboBox5->addItem(salesPerson);
    RzComboBox5->setCurrentIndex(RzComboBox5->findText(salesPerson));
    // Closes the balance even for an operator with the right to it: applyRights() does not ask for
    // the mode there. kindChosen() opens it again just while issuing, so it stays closed in an
    // edit.
    RzEdit11->setEnabled(false);
    RzEdit8->setEnabled(false);
}

// Adapts the form to the card kind; entry 0 is the stored-value card. byOperator tells a real
// choice, which resets amounts and is remembered, from the first call in the constructor.
void TFhyfk::kindChosen(bool byOperator)
{
    const bool storedValue = RzComboBox3->currentIndex() == 0;
    const OperatorRights& r = m_host.rights;
    // Other kinds hold no money, so options and amounts that belong to it are cleared as well as
    // closed. Closing alone would leave a figure typed earlier in a field the operator can no
    // longer change.
    if (!storedValue) {
        for (QCheckBox* b : {RzCheckBox1, RzCheckBox4}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        for (QLineEdit* e : {RzEdit11, RzEdit14, RzEdit13}) {
            e->setText(QStringLiteral("0"));
            e->setEnabled(false);
        }
    } else {
        RzCheckBox1->setEnabled(true);
        RzCheckBox4->setEnabled(true);
        // Coming back from another kind starts balance and gift at 0 and reopens them, the balance
        // subject to the operator's right.
        if (byOperator && Issuing()) {
            RzEdit11->setText(QStringLiteral("0"));
            RzEdit13->setText(QStringLiteral("0"));
            RzEdit13->setEnabled(true);
            RzEdit11->setEnabled(r.kyeqc);
        }
        if (Issuing()) RzEdit13->setEnabled(true);
    }
    // The first call ends here, so opening the form leaves the saved kind and the points option as
    // they are.
    if (!byOperator) return;
    if (Issuing()) {
        RzEdit8->setEnabled(r.kjfqc);
        RzSpinEdit1->setEnabled(r.kjcqc);
    }
    SystemIni& ini = m_host.fdm.Ini();
    ini.writeInt(QStringLiteral("CardKInd"), RzComboBox3->currentIndex());
    ini.flush();
    // Loads the points option last used for this kind. setChecked does not emit clicked, so it is
    // not written back.
    RzCheckBox2->setChecked(ini.readBool(QStringLiteral("CardJF"), true, RzComboBox3->currentText()));
}

// Shows paid plus gift as the credit: 100 paid with a gift of 20 gives 120. There is no ratio
// here, unlike in TFhycz.
void TFhyfk::updateCredited()
{
    if (RzComboBox3->currentIndex() != 0) return;
    bool paidOk = false;
    bool giftOk = false;
    const Money paid = Money::fromEntry(RzEdit12->text().trimmed(), &paidOk);
    const Money gift = Money::fromEntry(RzEdit13->text().trimmed(), &giftOk);
    // While one of the two does not parse, as can happen halfway through typing, the last sum
    // stays on show.
    if (paidOk && giftOk) RzEdit14->setText((paid + gift).toString());
}

// Gathers the fields as they stand. The credit in RzEdit14 is left out; paid and gift travel
// separately.
MemberEntry TFhyfk::Entry() const
{
    MemberEntry e;
    e.cardNumber = RzEdit1->text();
    e.selfNumber = RzEdit10->text();
    e.name = RzEdit2->text();
    e.phone = RzEdit4->text();
    e.sex = RzComboBox4->currentText();
    e.address = RzEdit5->text();
    e.birth = dateOf(RzDateTimePicker1);
    e.idKind = RzEdit9->text();
    e.idNumber = RzEdit3->text();
    const int grade = RzComboBox1->currentIndex();
    // With no grade selected the index is -1, and the code comes out empty instead of reading
    // outside the list.
    e.gradeCode = grade >= 0 && grade < m_gradeCodes.size() ? m_gradeCodes.at(grade) : QString();
    e.kindText = RzComboBox3->currentText();
    e.statusText = RzComboBox2->currentText();
    const QDate until = dateOf(RzDateTimeEdit1);
    e.validUntil = until.isValid() ? until.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    e.salesPerson = RzComboBox5->currentText();
    e.setPassword = RzCheckBox3->isChecked();
    e.password = RzEdit6->text();
    e.confirmation = RzEdit7->text();
    e.discountToo = RzCheckBox1->isChecked();
    e.overdraft = RzCheckBox4->isChecked();
    e.earnsPoints = RzCheckBox2->isChecked();
    e.balance = RzEdit11->text();
    e.points = RzEdit8->text();
    e.uses = RzSpinEdit1->value();
    e.quickTopUp = RzGroupBox1->isEnabled();
    e.paid = RzEdit12->text();
    // A closed gift field counts as 0 whatever text it shows.
    e.gift = RzEdit13->isEnabled() ? RzEdit13->text() : QStringLiteral("0");
    e.topUpUses = RzSpinEdit2->value();
    e.paymentMethod = RzComboBox6->currentText();
    return e;
}

// Saves in either mode. m_member is read just when not issuing, and the constructor closes the
// card number solely when a member was given, so the record is there.
void TFhyfk::RzBitBtn1Click()
{
    const MemberEntry entry = Entry();
    const bool issuing = Issuing();
    WaitCursor hourglass;
    const MemberSaveResult result = issuing ? IssueMember(m_host.fdm, entry, m_host.OperatorCode, m_host.StationCode)
                                            : EditMember(m_host.fdm, text(*m_member, "Id"), entry, m_host.OperatorCode);
    // Released before the message, so the operator does not answer it under a wait cursor.
    hourglass.release();
    // Checked ahead of the outcome, as a refused entry can ask for the passwords to be typed
    // again.
    if (result.clearPasswords) {
        RzEdit6->clear();
        RzEdit7->clear();
    }
    if (result.messageInBox) AskOrTell(result.message, 0);
    else TFWxts::ShowTip(result.message, this);
    if (!result.ok) {
        focusField(result.field);
        return;
    }
    // Kept after the form is cleared or closed, as the id of the member last saved.
    m_chosen = result.memberId;
    // A slip needs a booked top-up, and an empty number means there is none to print.
    if (issuing && RzCheckBox5->isChecked() && !result.topUpNumber.isEmpty() && m_host.slips)
        TFDMRep::ShowResult(m_host.slips->PrintTopUpSlip(result.topUpNumber, result.memberId,
                                                         result.bookedAt.toString(QStringLiteral("yy-MM-dd hh:mm:ss")),
                                                         QStringLiteral("发卡充值单")),
                            this);
    clearAfterSave();
    // An edit is finished after one save, while issuing leaves the form open for the next card.
    if (!issuing) accept();
}

// Empties what belongs to one person or one payment. Grade, kind, card state, validity and sales
// person stay, so a run of similar cards needs less typing.
void TFhyfk::clearAfterSave()
{
    for (QLineEdit* e : {RzEdit2, RzEdit3, RzEdit4, RzEdit5, RzEdit9}) e->clear();
    // RzEdit14 has to come last: clearing paid and gift makes updateCredited() write a fresh sum
    // into it.
    for (QLineEdit* e : {RzEdit11, RzEdit8, RzEdit12, RzEdit13, RzEdit14}) e->setText(QStringLiteral("0"));
    RzSpinEdit1->setValue(0);
    RzSpinEdit2->setValue(0);
    RzDateTimePicker1->setDate(NoDate);
    if (Issuing()) {
        // The own number is emptied along with this through the textChanged handler, which is why
        // it is missing from the list above.
        RzEdit1->clear();
        RzEdit1->setFocus();
    }
}

// Puts the cursor on the field a refused save complains about; None leaves it where it is.
void TFhyfk::focusField(MemberField field)
{
    switch (field) {
    case MemberField::CardNumber: RzEdit1->setFocus(); break;
    case MemberField::Name: RzEdit2->setFocus(); break;
    case MemberField::Grade: RzComboBox1->setFocus(); break;
    case MemberField::Password: RzEdit6->setFocus(); break;
    case MemberField::Balance: RzEdit11->setFocus(); break;
    case MemberField::Points: RzEdit8->setFocus(); break;
    case MemberField::Paid: RzEdit12->setFocus(); break;
    case MemberField::Gift: RzEdit13->setFocus(); break;
    // Means the uses of the quick top-up, not the uses already on the card in RzSpinEdit1.
    case MemberField::Uses: RzSpinEdit2->setFocus(); break;
    case MemberField::PaymentMethod: RzComboBox6->setFocus(); break;
    case MemberField::None: break;
    }
}

void TFhyfk::RzBitBtn17Click()
{
    if (!ReadCardInto(m_host, RzEdit1)) return;
    // Needed although the textChanged handler copies too: that one works just while issuing, and
    // it does not run when the number read equals the text already there.
    RzEdit10->setText(RzEdit1->text());
    RzEdit2->setFocus();
}

// F10 saves from any field that lets the key through. Keys not handled here go on to QDialog,
// which closes the form on Esc.
void TFhyfk::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10) {
        RzBitBtn1Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Three answers are possible: a widget gets the focus, a held null means the path is at
        // its end and saves, and no value leaves the key to QDialog.
        if (const std::optional<QWidget*> next = EnterTarget(focusWidget())) {
            if (*next) (*next)->setFocus();
            else RzBitBtn1Click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Finds where Enter leads from a given field, passing over fields that rights, kind or mode have
// closed.
std::optional<QWidget*> TFhyfk::EnterTarget(QWidget* from) const
{
    const auto either = [](QWidget* first, QWidget* otherwise) { return first->isEnabled() ? first : otherwise; };
    const auto firstEnabled = [](std::initializer_list<QWidget*> widgets) -> QWidget* {
        for (QWidget* w : widgets)
            if (w->isEnabled()) return w;
        return nullptr;
    };
    // These targets are taken without asking whether they are open. That works because each either
    // stays open or opens and closes together with the field before it; a field that can close on
    // its own belongs in the tests below.
    const std::pair<QWidget*, QWidget*> straight[] = {
        {RzEdit1, RzEdit10},           {RzEdit10, RzEdit2},     {RzEdit2, RzEdit4},
        {RzEdit4, RzComboBox4},        {RzComboBox4, RzDateTimePicker1}, {RzDateTimePicker1, RzEdit9},
        {RzEdit9, RzEdit3},            {RzEdit3, RzComboBox1},  {RzComboBox3, RzComboBox2},
        {RzSpinEdit1, RzComboBox5},    {RzComboBox5, RzEdit5},  {RzEdit6, RzEdit7},
        {RzEdit14, RzSpinEdit2},       {RzSpinEdit2, RzComboBox6},
    };
    for (const auto& [field, next] : straight)
        if (from == field) return next;
    if (from == RzComboBox1) return either(RzComboBox3, RzComboBox2);
    if (from == RzComboBox2) return either(RzDateTimeEdit1, RzEdit5);
    // The balance is closed for every card but a stored-value one: the points and the uses, which
    // a count card needs, still follow.
    if (from == RzDateTimeEdit1) return firstEnabled({RzEdit11, RzEdit8, RzSpinEdit1, RzEdit5});
    if (from == RzEdit11) return firstEnabled({RzEdit8, RzSpinEdit1, RzEdit5});
    if (from == RzEdit8) return either(RzSpinEdit1, RzComboBox5);
    // Without a password the path skips to the options; for a kind other than stored-value
    // RzCheckBox1 is closed, so RzCheckBox2 comes next.
    if (from == RzEdit5) return RzEdit6->isEnabled() ? RzEdit6 : firstEnabled({RzCheckBox1, RzCheckBox2});
    if (from == RzEdit7) return firstEnabled({RzCheckBox1, RzCheckBox2, RzEdit12});
    if (from == RzCheckBox1) return firstEnabled({RzCheckBox2});
    // When the top-up group is closed, as in an edit, firstEnabled gives null and Enter saves from
    // here. RzCheckBox4 is no stop on the path but continues it if reached by Tab or mouse.
    if (from == RzCheckBox2 || from == RzCheckBox4) return firstEnabled({RzEdit12});
    if (from == RzEdit12) return either(RzEdit13, RzSpinEdit2);
    // RzEdit14 is closed, so in practice this leads to the uses.
    if (from == RzEdit13) return either(RzEdit14, RzSpinEdit2);
    // An optional that holds a null pointer, which means save; the empty one below means that
    // Enter has no rule for this widget.
    if (from == RzComboBox6) return static_cast<QWidget*>(nullptr);
    return std::nullopt;
}
