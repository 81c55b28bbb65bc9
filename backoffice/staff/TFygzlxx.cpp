/*
 * Builds the dialog that adds or changes one staff row of ygzl. The constructor fills the
 * education and job-title lists first and only then calls fill(), because fill() selects entries
 * in them. On save, record() gathers the boxes into a StaffRecord, StaffService adds or changes
 * it, and Saved tells the listener the number. The enabled state of the number box is the only
 * record of the mode. m_titleCodes runs parallel to the entries of RzComboBox1 and turns a chosen
 * name back into its code.
 */
#include "TFygzlxx.h"
#include "app/TextLimits.h"
#include "JobTitleService.h"
#include "StaffService.h"
#include "app/WaitCursor.h"
#include "data/SqlDialect.h"
#include "dialogs/TFWxts.h"
#include "dictionaries/DictionaryService.h"
#include "dictionaries/TFJkzdxx.h"
#include "dictionaries/TFdzlbxz.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>

namespace {
// A QDateEdit always holds some date, so this one marks "no birth date". The constructor uses it
// as minimum and start value and record() tests against it; these uses must keep the same value.
const QDate NoDate(1900, 1, 1);
}

TFygzlxx::TFygzlxx(const BackOfficeDesk& desk, const QString& number, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fygzlxx"));
    setWindowTitle(QStringLiteral("员工资料信息"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzDateTimeEdit1 = new QDateEdit(this);
    RzDateTimeEdit1->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    RzDateTimeEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    RzDateTimeEdit1->setMinimumDate(NoDate);
    // A single blank, not an empty text: Qt treats an empty special value as none and would show
    // 1900-01-01 in the box.
    RzDateTimeEdit1->setSpecialValueText(QStringLiteral(" "));
    RzDateTimeEdit1->setDate(NoDate);
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "选择");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzEdit6 = MakeEdit(this, "RzEdit6");
    RzComboBox6 = new QComboBox(this);
    RzComboBox6->setObjectName(QStringLiteral("RzComboBox6"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "更多");
    RzComboBox5 = new QComboBox(this);
    RzComboBox5->setObjectName(QStringLiteral("RzComboBox5"));
    RzComboBox5->addItems({QStringLiteral("正常"), QStringLiteral("离职")});
    bzsm_me = new QPlainTextEdit(this);
    bzsm_me->setObjectName(QStringLiteral("bzsm_me"));
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit1, "yggh"}, {RzEdit2, "ygxm"}, {RzEdit3, "lxdz"},
                                       {RzEdit4, "ygphone"}, {RzEdit5, "ygtel"}, {RzEdit6, "ygjp"}, {bzsm_me, "ygbz"}})
        LimitToColumn(box, "ygzl", column);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "保存");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "关闭");

    auto* address = new QHBoxLayout;
    address->addWidget(RzEdit3);
    address->addWidget(RzBitBtn3);
    auto* education = new QHBoxLayout;
    education->addWidget(RzComboBox6);
    education->addWidget(RzBitBtn4);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("工    号："), RzEdit1);
    form->addRow(QStringLiteral("姓    名："), RzEdit2);
    form->addRow(QStringLiteral("职务级别："), RzComboBox1);
    form->addRow(QStringLiteral("出生日期："), RzDateTimeEdit1);
    form->addRow(QStringLiteral("性    别："), RzComboBox2);
    form->addRow(QStringLiteral("联系地址："), address);
    form->addRow(QStringLiteral("手    机："), RzEdit4);
    form->addRow(QStringLiteral("固定电话："), RzEdit5);
    form->addRow(QStringLiteral("拼 音 码："), RzEdit6);
    form->addRow(QStringLiteral("学    历："), education);
    form->addRow(QStringLiteral("当前状态："), RzComboBox5);
    form->addRow(QStringLiteral("备    注："), bzsm_me);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));

    // This also runs when code sets the name, not just on typing. So fill() must set the name
    // before the stored pinyin code, and clearing the name after a save recomputes the code too. A
    // code edited by hand is replaced at the next change of the name.
    connect(RzEdit2, &QLineEdit::textChanged, this, [this](const QString& name) { RzEdit6->setText(StaffPinyin(name)); });
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { PickAddress(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { MoreEducation(); }));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    EnterChain({RzEdit1, RzEdit2, RzComboBox1, RzDateTimeEdit1, RzComboBox2, RzEdit3, RzEdit4, RzEdit5});
    EnterChain({RzEdit6, RzComboBox5, bzsm_me});
    OnEnter(bzsm_me, [this] { RzBitBtn1->click(); });

    FillEducation();
    // Code and name are appended in the same pass, so index i of m_titleCodes belongs to entry i
    // of the box. Sorting or filtering one of them alone would save wrong titles.
    for (const JobTitle& t : JobTitleService(m_fdm, m_desk.login).Leaves()) {
        m_titleCodes << t.Code;
        RzComboBox1->addItem(t.Name);
    }
    // Qt selects the first entry when an empty box gets its first item. Index -1 undoes that, so a
    // title has to be chosen and is not taken over by accident.
    RzComboBox1->setCurrentIndex(-1);
    // New mode ends here with the number box still enabled, which is what ChangeMode() looks at.
    if (number.isEmpty()) {
        RzEdit1->setText(StaffService(m_fdm, m_desk.login).ProposeNumber());
        return;
    }
    fill(number);
}

// Disabling the number box for some other reason would turn the next save from Add into Change.
bool TFygzlxx::ChangeMode() const { return !RzEdit1->isEnabled(); }

void TFygzlxx::FillEducation()
{
    RzComboBox6->clear();
    for (const DictionaryEntry& e : DictionaryService(m_fdm, m_desk.login).Entries(DictionaryService::EducationKind))
        RzComboBox6->addItem(e.Text);
    // As with the titles, nothing is preselected; record() then gives an empty education until one
    // is chosen.
    RzComboBox6->setCurrentIndex(-1);
}

void TFygzlxx::fill(const QString& number)
{
    RzEdit1->setText(number);
    // Switches to change mode before the row is read, so the mode holds even when the query finds
    // nothing and the other boxes stay as they were.
    RzEdit1->setEnabled(false);
    QSqlQuery q = StaffService(m_fdm, m_desk.login).One(number);
    if (!q.next()) return;
    const QSqlRecord row = q.record();
    auto text = [&](const char* field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); };
    RzEdit2->setText(text("ygxm"));
    // Must follow the name: setting RzEdit2 computes a code into RzEdit6, and this line puts the
    // stored one back over it.
    RzEdit6->setText(text("ygjp"));
    // A stored code that is not among the leaf titles gives index -1, so the box shows no title.
    RzComboBox1->setCurrentIndex(int(m_titleCodes.indexOf(text("ygzw"))));
    const QDateTime born = dateTimeFromSql(row.value(QStringLiteral("ygsr")));
    // Without a valid stored date the box keeps NoDate and looks blank.
    if (born.isValid()) RzDateTimeEdit1->setDate(born.date());
    RzComboBox2->setCurrentText(text("ygxb"));
    RzEdit3->setText(text("lxdz"));
    RzEdit4->setText(text("ygphone"));
    RzEdit5->setText(text("ygtel"));
    RzComboBox6->setCurrentIndex(RzComboBox6->findText(text("ygxl")));
    RzComboBox5->setCurrentText(text("dqzt"));
    bzsm_me->setPlainText(text("ygbz"));
}

void TFygzlxx::PickAddress()
{
    // The picker hands its choice over through the login state, so the address is read from there
    // once exec() has returned.
    TFdzlbxz picker(m_desk, this);
    picker.exec();
    RzEdit3->setText(m_desk.login.PickedAddress);
}

void TFygzlxx::MoreEducation()
{
    // Must be set before the dictionary dialog is built, since its constructor is given no kind.
    // The list is refilled afterwards because entries may have been changed there.
    m_desk.login.HandOverKind = DictionaryService::EducationKind;
    TFJkzdxx dictionary(m_desk, this);
    dictionary.exec();
    FillEducation();
}

StaffRecord TFygzlxx::record() const
{
    StaffRecord s;
    s.Number = RzEdit1->text();
    s.Name = RzEdit2->text();
    // With no title chosen the index is -1, and value() then returns an empty string where
    // operator[] would be out of range.
    s.Title = m_titleCodes.value(RzComboBox1->currentIndex());
    s.Sex = RzComboBox2->currentText();
    // The blank date is not copied, so BirthDate keeps its default and 1900-01-01 does not reach
    // the record.
    if (RzDateTimeEdit1->date() != NoDate) s.BirthDate = RzDateTimeEdit1->date();
    s.Address = RzEdit3->text();
    s.Education = RzComboBox6->currentText();
    s.Mobile = RzEdit4->text();
    s.Phone = RzEdit5->text();
    s.Pinyin = RzEdit6->text();
    s.Remark = bzsm_me->toPlainText();
    s.State = RzComboBox5->currentText();
    return s;
}

void TFygzlxx::RzBitBtn1Click()
{
    // Taken once before saving; the number sent with Saved later comes from this copy and not from
    // the box.
    const StaffRecord s = record();
    SettingsResult result;
    {
        WaitCursor hourglass;
        StaffService staff(m_fdm, m_desk.login);
        result = ChangeMode() ? staff.Change(s) : staff.Add(s);
    }
    if (!result) {
        TFWxts::ShowTip(result.message, this);
        // The field to focus is found by comparing the message text, so these literals must equal
        // the ones StaffService returns. A reworded message would still be shown but would leave
        // the focus where it was.
        if (result.message == u"工号不能为空！" || result.message == u"员工工号已存在！") RzEdit1->setFocus();
        if (result.message == u"姓名不能为空！") RzEdit2->setFocus();
        if (result.message == u"职务级别不能为空！") RzComboBox1->setFocus();
        return;
    }
    // Sent in both modes and before the boxes are reset, trimmed because record() takes the number
    // as typed.
    emit Saved(s.Number.trimmed());
    if (ChangeMode()) return accept();
    // In new mode the dialog stays open for the next person with a fresh number. Title, birth
    // date, sex, education and state are kept on purpose of the sequence below, which clears only
    // the name, address, phones and remark.
    RzEdit1->setText(StaffService(m_fdm, m_desk.login).ProposeNumber());
    for (QLineEdit* edit : {RzEdit2, RzEdit3, RzEdit4, RzEdit5}) edit->clear();
    bzsm_me->clear();
    FocusByKey(RzEdit1);
}
