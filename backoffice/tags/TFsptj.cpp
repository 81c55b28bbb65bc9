/*
 * Adds or changes a single hand tag. The code passed to the constructor decides the mode: with
 * one, fill loads the tag and locks its number; without one, the number stays open for typing or
 * for the card reader. Confirm turns the fields into a TagRecord through record, hands it to
 * TagService and emits Saved on success. After that an edit closes the dialog, while an add clears
 * the number for the next tag.
 */
#include "TFsptj.h"
#include "app/TextLimits.h"
#include "TagService.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "devices/Wristband.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TFsptj::TFsptj(const BackOfficeDesk& desk, const QString& code, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fsptj"));
    setWindowTitle(QStringLiteral("手牌信息设置"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    RzComboBox1->addItems(TagKinds());
    RzEdit3 = MakeEdit(this, "RzEdit3");
    LimitToColumn(RzEdit1, "Sph", "Deskcode");
    LimitToColumn(RzComboBox1, "Sph", "Deskkind");
    LimitToColumn(RzEdit3, "Sph", "DeskCard");
    RzComboBox3 = new QComboBox(this);
    RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "读卡");
    ShoeSlip = std::make_unique<ShoeSlipGroup>(this);
    RzCheckBox8 = NamedBox(this, QStringLiteral("RzCheckBox8"), QStringLiteral("取鞋单打印机应用到该类"));
    RzCheckBox8->setChecked(true);
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("停用"));
    Flags = std::make_unique<TagFlagBoxes>(this);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("手牌号码："), RzEdit1);
    form->addRow(QStringLiteral("牌号类型："), RzComboBox1);
    form->addRow(QStringLiteral("内部编号："), RzEdit3);
    form->addRow(QStringLiteral("所属区域："), RzComboBox3);
    form->addRow(RzBitBtn3);
    auto* flags = new QGroupBox(QStringLiteral("手牌属性"), this);
    auto* flagLayout = new QVBoxLayout(flags);
    for (QCheckBox* box : QList<QCheckBox*>{RzCheckBox1} + Flags->Boxes()) flagLayout->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ShoeSlip->Group);
    layout->addWidget(RzCheckBox8);
    layout->addWidget(flags);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));

    EnterChain({RzEdit1, RzComboBox1, RzEdit3});
    EnterChain({RzComboBox3, RzEdit3});
    // Enter in the last fields clicks the button instead of calling Confirm directly, so the
    // keyboard takes the same Guard-wrapped path as the mouse.
    OnEnter(RzEdit3, [this] { RzBitBtn1->click(); });
    OnEnter(ShoeSlip->Printer, [this] { RzBitBtn1->click(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { ReadCard(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { Confirm(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The areas must be loaded before fill runs, since fill looks up the tag's area in m_areas to
    // find the entry to select.
    m_areas = FillAreas(m_fdm, RzComboBox3);
    if (!code.isEmpty()) fill(code);
}

TFsptj::~TFsptj() = default;

// The locked number field is itself the mode flag; there is no separate member. Enabling or
// disabling RzEdit1 for another reason, or disabling the whole dialog, would change whether
// Confirm adds or changes a tag.
bool TFsptj::EditMode() const { return !RzEdit1->isEnabled(); }

void TFsptj::fill(const QString& code)
{
    QSqlQuery q = TagService(m_fdm, m_desk.login).One(code);
    RzEdit1->setText(code);
    // The field is locked before the row is read, so a code that finds no row still leaves the
    // dialog in edit mode, with just the number filled in.
    RzEdit1->setEnabled(false);
    if (!q.next()) return;
    const QSqlRecord row = q.record();
    auto text = [&](const char* field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); };
    auto flag = [&](const char* field) { return row.value(QString::fromLatin1(field)).toInt() != 0; };
    RzEdit3->setText(text("DeskCard"));
    RzComboBox1->setEditText(text("Deskkind"));
    // An area missing from the list gives -1, which max turns into the first entry.
    RzComboBox3->setCurrentIndex(std::max(0, int(m_areas.indexOf(text("DeskDepart")))));
    ShoeSlip->Printer->setEditText(text("DeskPrint"));
    // Whether a slip is printed is not read from a column of its own here: a non-empty printer
    // name ticks the box.
    ShoeSlip->Print->setChecked(!text("DeskPrint").isEmpty());
    // The box needs both signs of a stopped tag, the status number 4 and the matching text. A row
    // with one of them is shown as not stopped.
    RzCheckBox1->setChecked(row.value(QStringLiteral("Deskstatus")).toInt() == 4 && text("Deskusing") == u"停用");
    Flags->MinimumCharge->setChecked(flag("DeskFee"));
    Flags->DepositWarning->setChecked(flag("Deskyj"));
    Flags->TeamMain->setChecked(flag("Deskkey"));
    Flags->CountsHead->setChecked(flag("Deskrs"));
    Flags->RoomWaivesOvernight->setChecked(flag("spgyf"));
}

// Copies the fields as they stand, so the number may still have blanks around it. The area is
// translated back from its position in the box to the entry of m_areas, with an empty string when
// nothing is selected.
TagRecord TFsptj::record() const
{
    TagRecord t;
    t.Code = RzEdit1->text();
    t.Card = RzEdit3->text();
    t.Kind = RzComboBox1->currentText();
    t.Area = m_areas.value(RzComboBox3->currentIndex());
    t.Printer = ShoeSlip->ChosenPrinter();
    t.PrinterToKind = RzCheckBox8->isChecked();
    t.Stopped = RzCheckBox1->isChecked();
    Flags->WriteTo(t);
    return t;
}

// A tag being changed keeps its number: the read only fills the internal id there.
void TFsptj::ReadCard()
{
    WristbandLibrary& reader = m_desk.wristband();
    // The return values run in opposite directions: 0 from OpenReader means there is no reader,
    // while 0 from the two read calls below means success.
    if (reader.OpenReader(1) == 0) return TFWxts::ShowTip(WristbandReaderMissingText, this);
    QByteArray id;
    // The length is checked along with the return value, so the field keeps its old content unless
    // exactly four bytes came back. The number further down needs two.
    if (reader.ReadRFID(id) == 0 && id.size() == 4) RzEdit3->setText(WristbandIdText(id));
    if (EditMode()) return;
    QByteArray number;
    if (reader.GetHandId(number) == 0 && number.size() == 2) RzEdit1->setText(WristbandIdText(number));
}

void TFsptj::Confirm()
{
    if (RzEdit1->text().trimmed().isEmpty())
        return InformResult(this, SettingsResult::Refused(QStringLiteral("牌号不能为空！")), QStringLiteral("RzEdit1"));
    // The shoe slip group judges its own fields, and an empty text means it has no objection.
    if (const QString refusal = ShoeSlip->Refusal(); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    const TagRecord tag = record();
    SettingsResult result;
    {
        // The inner block ends the wait cursor before the result is shown; otherwise the hourglass
        // would still be up while the user reads the message.
        WaitCursor hourglass;
        TagService service(m_fdm, m_desk.login);
        result = EditMode() ? service.Change(tag) : service.Add(tag);
    }
    InformResult(this, result, QStringLiteral("RzEdit1"));
    if (!result) return;
    // The code is trimmed to make a usable row key for the list. The signal goes out before
    // accept(), while the dialog still exists.
    emit Saved(tag.Code.trimmed());
    if (EditMode()) return accept();
    // The number alone is cleared. Kind, area, printer and flags keep their values, so a run of
    // similar tags can be entered quickly.
    RzEdit1->clear();
    RzEdit1->setFocus();
}
