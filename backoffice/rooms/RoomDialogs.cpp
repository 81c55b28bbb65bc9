/*
 * Three entry forms: one room, a batch of rooms and a room type. Each fills its combos from the
 * database, gathers its widgets into a record on confirmation, hands that to RoomService or
 * RoomTypeService and emits Saved when the service accepts it. The room and type forms serve both
 * adding and changing; a disabled code box is the mark of changing. After a change they close,
 * while after an addition they stay open with a new proposed code. The rules on the data are left
 * to the services, whose messages also steer the focus.
 */
#include "RoomDialogs.h"
#include "dialogs/CodeCombo.h"
#include "app/TextLimits.h"
#include "RoomService.h"
#include "RoomTypeService.h"
#include "app/WaitCursor.h"
#include "data/CodeSeries.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include "tags/TagFormParts.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
QComboBox* NamedCombo(QWidget* parent, const char* name, bool editable = false)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    return combo;
}
// Editable, so that a printer not installed on this computer can still be entered or shown.
// Filling an empty combo selects its first item, so the text is cleared afterwards; otherwise a
// new room would silently get the first printer.
QComboBox* PrinterCombo(QWidget* parent, const char* name)
{
    QComboBox* combo = NamedCombo(parent, name, true);
    combo->addItems(QPrinterInfo::availablePrinterNames());
    combo->setEditText(QString());
    return combo;
}
// The returned codes run parallel to the items of the combo: the code at position i belongs to
// item i. The forms keep the list to turn a selection into a code and a stored code into a
// selection, so the combo must not be sorted or extended on its own.
QStringList FillTypes(TFdm& fdm, QComboBox* combo)
{
    QStringList codes = FillComboWithCodes(fdm, combo, QStringLiteral("SELECT BFLb_id, BFLB_mc FROM BFLB ORDER BY BFLb_id"),
                                           QStringLiteral("BFLb_id"), QStringLiteral("BFLB_mc"));
    if (combo->count() > 0) combo->setCurrentIndex(0);
    return codes;
}
// The pattern also accepts an empty box, so a missing number is left for the service to judge. A
// validator restrains what the user types, not what setText puts in.
void DigitsOnly(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}
bool IsKey(QKeyEvent* event, Qt::Key key) { return event->key() == key; }
}  // namespace

// --- one room -------------------------------------------------------------------------

TFkfxxsz::TFkfxxsz(const BackOfficeDesk& desk, const QString& room, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fkfxxsz"));
    setWindowTitle(QStringLiteral("客房信息设置"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzComboBox1 = NamedCombo(this, "RzComboBox1");
    RzEdit6 = MakeEdit(this, "RzEdit6");
    RzComboBox3 = NamedCombo(this, "RzComboBox3");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzEdit7 = MakeEdit(this, "RzEdit7");
    // The default for a new room; in change mode the stored number replaces it below.
    RzEdit7->setText(QStringLiteral("2"));
    RzComboBox4 = PrinterCombo(this, "RzComboBox4");
    RzComboBox5 = PrinterCombo(this, "RzComboBox5");
    RzEdit8 = MakeEdit(this, "RzEdit8");
    // Pairs each box with the BFH column its text belongs to. Only the first pair spells out its
    // type; the list takes its element type from there, so whichever pair comes first must name
    // it.
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit1, "BF_bm"}, {RzEdit6, "BF_Key"},
                                       {RzEdit2, "BF_Tel"}, {RzEdit4, "BF_LD"}, {RzEdit5, "BF_LC"}, {RzEdit7, "BF_Bed"},
                                       {RzEdit8, "Bf_Remark"}, {RzComboBox4, "BF_Bf"}, {RzComboBox5, "BF_ZF"}})
        LimitToColumn(box, "BFH", column);
    RzCheckBox5 = NamedBox(this, QStringLiteral("RzCheckBox5"), QStringLiteral("如果是门锁房间，请√否则不能制门卡"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认[F2]");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出[Esc]");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("客房编号"), RzEdit1);
    form->addRow(QStringLiteral("客房类型"), RzComboBox1);
    form->addRow(QStringLiteral("房间锁号"), RzEdit6);
    form->addRow(QStringLiteral("所在区域"), RzComboBox3);
    form->addRow(QStringLiteral("客房电话"), RzEdit2);
    form->addRow(QStringLiteral("楼栋号码"), RzEdit4);
    form->addRow(QStringLiteral("楼层号码"), RzEdit5);
    form->addRow(QStringLiteral("床 位 数"), RzEdit7);
    form->addRow(QStringLiteral("包房打印机"), RzComboBox4);
    form->addRow(QStringLiteral("钟房打印机"), RzComboBox5);
    form->addRow(QStringLiteral("备    注"), RzEdit8);
    form->addRow(RzCheckBox5);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    EnterChain({RzEdit1, RzComboBox1, RzEdit6, RzComboBox3, RzEdit2, RzEdit4, RzEdit5, RzEdit7, RzComboBox4, RzComboBox5,
                RzEdit8});
    // Enter in the last box confirms, so a room can be entered without the mouse.
    OnEnter(RzEdit8, [this] { RzBitBtn1->click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Both lists must be filled before the stored row is read, because its codes are looked up in
    // them.
    m_areas = FillAreas(m_fdm, RzComboBox3);
    m_types = FillTypes(m_fdm, RzComboBox1);
    // An empty room number means adding: the form gets a proposed number and keeps its other
    // defaults.
    if (room.isEmpty()) {
        RzEdit1->setText(RoomService(m_fdm, m_desk.login).ProposeNumber());
        return;
    }
    RzEdit1->setText(room);
    // Besides protecting the key of the row, this switches the form to change mode, see
    // ChangeMode.
    RzEdit1->setEnabled(false);
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = ?"), {room});
    if (!q.next()) return;
    auto text = [&](const char* column) { return q.value(QString::fromLatin1(column)).toString().trimmed(); };
    // A stored code no longer in the list gives index -1, which leaves the combo without a
    // selection instead of showing a wrong type; record then reads it as an empty code.
    RzComboBox1->setCurrentIndex(int(m_types.indexOf(text("Bf_lx"))));
    RzComboBox3->setCurrentIndex(int(m_areas.indexOf(text("BF_syd"))));
    RzEdit6->setText(text("BF_Key"));
    RzEdit2->setText(text("BF_Tel"));
    RzEdit4->setText(text("BF_LD"));
    RzEdit5->setText(text("BF_LC"));
    RzEdit7->setText(text("BF_Bed"));
    // Set as text, not by index, so a stored printer unknown to this computer survives opening and
    // saving the form.
    RzComboBox4->setEditText(text("BF_Bf"));
    RzComboBox5->setEditText(text("BF_ZF"));
    RzEdit8->setText(text("Bf_Remark"));
    RzCheckBox5->setChecked(q.value(QStringLiteral("Bf_Mk")).toInt() != 0);
}

// The state lives in the enabled flag of the number box, so nothing else may disable that box.
// Disabling the whole dialog would count too, since Qt reports the children of a disabled widget
// as disabled.
bool TFkfxxsz::ChangeMode() const { return !RzEdit1->isEnabled(); }

// Texts are taken as typed, without trimming. A combo with no selection, index -1, gives an empty
// code.
RoomRecord TFkfxxsz::record() const
{
    RoomRecord r;
    r.Code = RzEdit1->text();
    r.Type = RzComboBox1->currentIndex() >= 0 ? m_types.value(RzComboBox1->currentIndex()) : QString();
    r.Area = RzComboBox3->currentIndex() >= 0 ? m_areas.value(RzComboBox3->currentIndex()) : QString();
    r.LockNumber = RzEdit6->text();
    r.Telephone = RzEdit2->text();
    r.Building = RzEdit4->text();
    r.Floor = RzEdit5->text();
    r.Beds = RzEdit7->text();
    r.PrivatePrinter = RzComboBox4->currentText();
    r.ClockPrinter = RzComboBox5->currentText();
    r.Remark = RzEdit8->text();
    r.DoorCard = RzCheckBox5->isChecked();
    return r;
}

void TFkfxxsz::RzBitBtn1Click()
{
    const RoomRecord room = record();
    // Declared outside the block so that it outlives the wait cursor, which is gone before a
    // message appears.
    SettingsResult result;
    {
        WaitCursor hourglass;
        RoomService service(m_fdm, m_desk.login);
        result = ChangeMode() ? service.Change(room) : service.Add(room);
    }
    if (!result) {
        TFWxts::ShowTip(result.message, this);
        // The focus depends on how the message of the service begins; a new wording there must
        // keep 客房编号 in front for messages about the number.
        if (result.message.startsWith(QStringLiteral("客房编号"))) RzEdit1->setFocus();
        return;
    }
    // Emitted before the form closes, with the number trimmed, since record leaves blanks around
    // it.
    emit Saved(room.Code.trimmed());
    // Changing ends here. Adding goes on with the next proposed number and clears just the lock
    // number and the remark, so type, area, building, floor, beds, telephone and printers carry
    // over to the next room.
    if (ChangeMode()) return accept();
    RzEdit1->setText(RoomService(m_fdm, m_desk.login).ProposeNumber());
    RzEdit6->clear();
    RzEdit8->clear();
    FocusByKey(RzEdit1);
}

void TFkfxxsz::keyPressEvent(QKeyEvent* event)
{
    // F2 goes through the click of the button and so takes the same path. Other keys pass to
    // QDialog, which closes the form on Esc.
    if (IsKey(event, Qt::Key_F2)) return RzBitBtn1->click();
    QDialog::keyPressEvent(event);
}

// --- batch ----------------------------------------------------------------------------

TFpltjkf::TFpltjkf(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    // The member names do not mean the same as in the form for one room: here RzEdit6 holds the
    // beds, not the lock number, and the printer for BF_Bf is RzComboBox2, not RzComboBox4.
    setObjectName(QStringLiteral("Fpltjkf"));
    setWindowTitle(QStringLiteral("批量添加客房"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzComboBox1 = NamedCombo(this, "RzComboBox1");
    RzComboBox3 = NamedCombo(this, "RzComboBox3");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzEdit6 = MakeEdit(this, "RzEdit6");
    RzEdit6->setText(QStringLiteral("2"));
    // Start, end and beds take digits only; the letters of a room number have their own box,
    // RzEdit1.
    for (QLineEdit* e : {RzEdit2, RzEdit3, RzEdit6}) DigitsOnly(e);
    RzComboBox5 = PrinterCombo(this, "RzComboBox5");
    RzComboBox2 = PrinterCombo(this, "RzComboBox2");
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit1, "BF_bm"}, {RzEdit4, "BF_LD"},
                                       {RzEdit5, "BF_LC"}, {RzComboBox5, "BF_ZF"}, {RzComboBox2, "BF_Bf"}})
        LimitToColumn(box, "BFH", column);
    RzCheckBox6 = NamedBox(this, QStringLiteral("RzCheckBox6"), QStringLiteral("如果是门锁房间，请√否则不能制门卡"));
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("不生成含4的房号"));
    RzCheckBox2 = NamedBox(this, QStringLiteral("RzCheckBox2"), QStringLiteral("不生成含7的房号"));
    RzCheckBox3 = NamedBox(this, QStringLiteral("RzCheckBox3"), QStringLiteral("房号字母放房号前面"));
    RzCheckBox3->setChecked(true);
    RzCheckBox4 = NamedBox(this, QStringLiteral("RzCheckBox4"), QStringLiteral("房号字母放房号后面"));
    RzCheckBox5 = NamedBox(this, QStringLiteral("RzCheckBox5"), QStringLiteral("删除以前的房号"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("房号字母"), RzEdit1);
    form->addRow(QStringLiteral("起始房号"), RzEdit2);
    form->addRow(QStringLiteral("终至房号"), RzEdit3);
    form->addRow(QStringLiteral("客房类型"), RzComboBox1);
    form->addRow(QStringLiteral("所在区域"), RzComboBox3);
    form->addRow(QStringLiteral("楼栋号码"), RzEdit4);
    form->addRow(QStringLiteral("楼层号码"), RzEdit5);
    form->addRow(QStringLiteral("床 位 数"), RzEdit6);
    form->addRow(QStringLiteral("钟房打印机"), RzComboBox5);
    form->addRow(QStringLiteral("包房打印机"), RzComboBox2);
    form->addRow(RzCheckBox6);
    auto* rules = new QGroupBox(QStringLiteral("房号规则及属性"), this);
    auto* ruleLayout = new QVBoxLayout(rules);
    for (QCheckBox* box : {RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RzCheckBox5}) ruleLayout->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rules);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    m_areas = FillAreas(m_fdm, RzComboBox3);
    m_types = FillTypes(m_fdm, RzComboBox1);
}

// Builds the batch from the form and, if old rooms are to go, gets past two hurdles first: no room
// may be in use, and the user must agree. Only then does AddBatch run, so backing out at either
// point leaves the database as it was.
void TFpltjkf::RzBitBtn1Click()
{
    RoomBatch batch;
    batch.Letters = RzEdit1->text();
    batch.LettersAfter = RzCheckBox4->isChecked();
    batch.From = RzEdit2->text();
    batch.To = RzEdit3->text();
    batch.SkipFour = RzCheckBox1->isChecked();
    batch.SkipSeven = RzCheckBox2->isChecked();
    batch.DeleteOld = RzCheckBox5->isChecked();
    // Holds what the new rooms share. Code, lock number, telephone and remark are not set here, as
    // the form has no boxes for them.
    RoomRecord& t = batch.Template;
    t.Type = RzComboBox1->currentIndex() >= 0 ? m_types.value(RzComboBox1->currentIndex()) : QString();
    t.Area = RzComboBox3->currentIndex() >= 0 ? m_areas.value(RzComboBox3->currentIndex()) : QString();
    t.Building = RzEdit4->text();
    t.Floor = RzEdit5->text();
    t.Beds = RzEdit6->text();
    t.ClockPrinter = RzComboBox5->currentText();
    t.PrivatePrinter = RzComboBox2->currentText();
    t.DoorCard = RzCheckBox6->isChecked();
    RoomService service(m_fdm, m_desk.login);
    if (batch.DeleteOld) {
        // Asked before the confirmation, so the user is not made to agree to something that is
        // then refused. With rooms 101 and 102 busy the message names 101、102.
        if (const QStringList busy = service.RoomsInUse(); !busy.isEmpty())
            return InformResult(this, SettingsResult::Refused(
                                          QStringLiteral("客房 %1 正在使用或已预订，不能删除以前的房号！").arg(busy.join(QStringLiteral("、")))));
        if (!Ask(QStringLiteral("真的要删除以前的房号吗？"))) return;
    }
    SettingsResult result;
    {
        WaitCursor hourglass;
        result = service.AddBatch(batch);
    }
    // A message beginning with 终止 concerns the end number and leads to RzEdit3; other refusals
    // lead to RzEdit2. On success the field is passed empty.
    const QString field = result.message.startsWith(QStringLiteral("终止")) ? QStringLiteral("RzEdit3") : QStringLiteral("RzEdit2");
    InformResult(this, result, result ? QString() : field);
    if (!result) return;
    // Only the range is cleared. Type, area, printers and the ticks stay for the next batch, the
    // one for deleting old rooms included, so that question comes up again.
    RzEdit2->clear();
    RzEdit3->clear();
    emit Saved();
}

void TFpltjkf::keyPressEvent(QKeyEvent* event)
{
    if (IsKey(event, Qt::Key_F2)) return RzBitBtn1->click();
    QDialog::keyPressEvent(event);
}

// --- room type ------------------------------------------------------------------------

TFkflxxx::TFkflxxx(const BackOfficeDesk& desk, const QString& type, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    // An empty type means adding with a proposed code; otherwise the stored row is loaded and its
    // code locked.
    setObjectName(QStringLiteral("Fkflxxx"));
    setWindowTitle(QStringLiteral("客房类型信息"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    LimitToColumn(RzEdit1, "BFLB", "BFLb_id");
    LimitToColumn(RzEdit2, "BFLB", "BFLB_mc");
    RzComboBox1 = NamedCombo(this, "RzComboBox1");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确认[F2]");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "退出[Esc]");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("编    码"), RzEdit1);
    form->addRow(new QLabel(QStringLiteral("(编号不能为空且不能重复)"), this));
    form->addRow(QStringLiteral("客房类型"), RzEdit2);
    form->addRow(QStringLiteral("计费方案"), RzComboBox1);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    EnterChain({RzEdit1, RzEdit2, RzComboBox1});
    OnEnter(RzComboBox1, [this] { RzBitBtn1->click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The blank entry stands for no billing scheme and must stay at index 0, where the lookup of a
    // stored scheme falls back to it.
    RzComboBox1->addItem(QString());
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Time_code FROM Time_Fee ORDER BY Time_code"));
    while (q.next()) RzComboBox1->addItem(q.value(0).toString().trimmed());
    if (type.isEmpty()) {
        RzEdit1->setText(RoomTypeService(m_fdm, m_desk.login).ProposeCode());
        return;
    }
    RzEdit1->setText(type);
    RzEdit1->setEnabled(false);
    QSqlQuery row = m_fdm.Run(QStringLiteral("SELECT BFLB_mc, BFLB_Jf FROM BFLB WHERE BFLb_id = ?"), {type});
    if (!row.next()) return;
    RzEdit2->setText(row.value(0).toString().trimmed());
    // findText returns -1 for a scheme that is no longer in the list, and max turns that into 0,
    // the blank entry. The names are trimmed on both sides, so padding in the database does not
    // spoil the match.
    RzComboBox1->setCurrentIndex(std::max(0, RzComboBox1->findText(row.value(1).toString().trimmed())));
}

bool TFkflxxx::ChangeMode() const { return !RzEdit1->isEnabled(); }

void TFkflxxx::RzBitBtn1Click()
{
    // Filled by position: code, name, scheme. All three are strings, so a changed member order in
    // RoomType would compile and mix them up.
    const RoomType type{RzEdit1->text(), RzEdit2->text(), RzComboBox1->currentText()};
    SettingsResult result;
    {
        WaitCursor hourglass;
        RoomTypeService service(m_fdm, m_desk.login);
        result = ChangeMode() ? service.Change(type) : service.Add(type);
    }
    if (!result) {
        // Messages about the name begin with 类别 and lead to RzEdit2; the rest lead to the code
        // box, even when they concern neither.
        const bool aboutName = result.message.startsWith(QStringLiteral("类别"));
        return InformResult(this, result, aboutName ? QStringLiteral("RzEdit2") : QStringLiteral("RzEdit1"));
    }
    emit Saved(type.Code.trimmed());
    // As with rooms, a change closes the form and an addition prepares the next one; the chosen
    // scheme stays selected for the following type.
    if (ChangeMode()) return accept();
    RzEdit1->setText(RoomTypeService(m_fdm, m_desk.login).ProposeCode());
    RzEdit2->clear();
    FocusByKey(RzEdit1);
}

void TFkflxxx::keyPressEvent(QKeyEvent* event)
{
    if (IsKey(event, Qt::Key_F2)) return RzBitBtn1->click();
    QDialog::keyPressEvent(event);
}
