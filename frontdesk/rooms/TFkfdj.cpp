/*
 * Runs the registration dialog that opens a room together with further tags and rooms of one
 * group. The constructor builds the controls, wires them and then loads the choices; from there on
 * the controls hold the entered state, with the group list as the source of the rows. On confirm,
 * Request copies the controls into one request, which is checked, opened, announced and, if so
 * set, printed. Enter and the function keys pass through eventFilter before the focused control
 * gets them. m_editedRow points at the list row under the in-place editor and is null when no row
 * is being edited.
 */
#include "TFkfdj.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "RoomCharge.h"
#include "RoomLookups.h"
#include "RoomOpeningCheck.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "devices/Wristband.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Display format of the leave picker. Request hands over the picker's text, so a change here also
// changes the form in which the planned leave reaches the opening.
const QString LeaveFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* makeList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The server's clock plus the hours, cut down to the full hour.
QDateTime leaveAfter(TFdm& fdm, int hours)
{
    // The hours are added first and the minutes dropped afterwards: 14:37:20 plus 12 hours is
    // 02:37:20 the next day, which becomes 02:00:00. The result can thus lie up to an hour short
    // of the full span.
    QDateTime t = fdm.ClockForForms().addSecs(qint64(hours) * 3600);
    t.setTime(QTime(t.time().hour(), 0));
    return t;
}

}  // namespace

// The order of the steps matters: layOut, connectControls and fillChoices use controls the build
// methods create, and AddRow needs the list. The room itself goes in first, so it becomes row 0,
// with its own number as tag. The last wristband is cleared so that an earlier reading does not
// carry over into this registration.
TFkfdj::TFkfdj(RoomDesk desk, const QString& room, const QString& typeName, QWidget* parent)
    : QDialog(parent), m_desk(std::move(desk)), m_room(room.trimmed())
{
    setObjectName(QStringLiteral("Fkfdj"));
    setWindowTitle(QStringLiteral("新开客房登记"));
    buildRegistrationFields(typeName);
    buildSchemePanel();
    buildGroupList();
    layOut();
    connectControls();
    fillChoices();
    m_desk.login.LastWristbandId.clear();
    AddRow(m_room, m_room, true);
    // Where Enter's walk through the boxes begins; the room and its type are given.
    RzEdit3->setFocus();
}

void TFkfdj::buildRegistrationFields(const QString& typeName)
{
    RzEdit6 = MakeEdit(this, "RzEdit6");
    RzEdit6->setReadOnly(true);
    RzEdit6->setText(m_room);
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit1->setText(typeName);
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("读牌"));
    RzCheckBox2 = makeCheck(this, "RzCheckBox2", QStringLiteral("买断"));
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    RzEdit9 = MakeEdit(this, "RzEdit9");
    RzEdit9->setReadOnly(true);
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzComboBox1 = makeList(this, "RzComboBox1");
    RzEdit7 = MakeEdit(this, "RzEdit7");
    RzEdit8 = MakeEdit(this, "RzEdit8");
    wwDBDateTimePicker1 = new QDateTimeEdit(this);
    wwDBDateTimePicker1->setObjectName(QStringLiteral("wwDBDateTimePicker1"));
    wwDBDateTimePicker1->setDisplayFormat(LeaveFormat);
    RzCheckBox6 = makeCheck(this, "RzCheckBox6", QStringLiteral("提前"));
    // Minutes of notice for the reminder, 15 unless changed. Request passes them on in any case,
    // while RzCheckBox6 travels separately as the switch.
    RzSpinEdit1 = new QSpinBox(this);
    RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    RzSpinEdit1->setRange(0, 10000);
    RzSpinEdit1->setValue(15);
    RzMemo1 = new QPlainTextEdit(this);
    // Ties each box to the TBFXf column named beside it. A new free-text box that is stored in
    // that table needs its own pair here.
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit3, "djh"}, {RzEdit4, "BFFwGh"}, {RzEdit5, "BfKH"},
                                       {RzEdit7, "KHZJHM"}, {RzEdit8, "KHTEL"}, {RzMemo1, "BFBZ"}})
        LimitToColumn(box, "TBFXf", column);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
}

void TFkfdj::buildSchemePanel()
{
    RzComboBox2 = makeList(this, "RzComboBox2");
    panelsdsc = new QWidget(this);
    panelsdsc->setObjectName(QStringLiteral("panelsdsc"));
    RzCheckBox1 = makeCheck(panelsdsc, "RzCheckBox1", QStringLiteral("3小时"));
    RzCheckBox4 = makeCheck(panelsdsc, "RzCheckBox4", QStringLiteral("6小时"));
    RzCheckBox5 = makeCheck(panelsdsc, "RzCheckBox5", QStringLiteral("12小时"));
    auto* stages = new QHBoxLayout(panelsdsc);
    for (QCheckBox* box : {RzCheckBox1, RzCheckBox4, RzCheckBox5}) {
        stages->addWidget(box);
        // The stage boxes exclude each other; clearing one leaves the others.
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
            // Clearing the others fires this handler again with on false, and this return ends
            // that round. It also means that all three boxes can be clear at once.
            if (!on) return;
            for (QCheckBox* other : {RzCheckBox1, RzCheckBox4, RzCheckBox5})
                if (other != box) other->setChecked(false);
        });
    }
    // Stays hidden until showScheme meets a scheme of the stage kind. The confirm passes this
    // visibility to the check, so hiding the panel has a meaning beyond its looks.
    panelsdsc->hide();
}

void TFkfdj::buildGroupList()
{
    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setHeaderLabels({QStringLiteral("同开"), QStringLiteral("手牌"), QStringLiteral("房号")});
    RzListView1->setRootIsDecorated(false);
    RzCheckBox3 = makeCheck(this, "RzCheckBox3", QStringLiteral("开房的同时打印开房单"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认[F8]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("退出[Esc]"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("移出[Del]"));
    // The editor is a child of the viewport, not of the dialog, so the item rectangles used in
    // EditTagCell are already in its parent's coordinates.
    TagCellEditor = MakeEdit(RzListView1->viewport(), "TagCellEditor");
    TagCellEditor->hide();
}

void TFkfdj::layOut()
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客房编号"), RzEdit6);
    form->addRow(QStringLiteral("客房类型"), RzEdit1);
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(RzEdit2);
    tagRow->addWidget(RzBitBtn4);
    tagRow->addWidget(RzCheckBox2);
    form->addRow(QStringLiteral("牌号[F2]"), tagRow);
    form->addRow(QStringLiteral("单据编号[F4]"), RzEdit3);
    auto* staffRow = new QHBoxLayout;
    staffRow->addWidget(RzEdit4);
    staffRow->addWidget(RzEdit9);
    form->addRow(QStringLiteral("服务工员[F5]"), staffRow);
    form->addRow(QStringLiteral("客户姓名[F6]"), RzEdit5);
    form->addRow(QStringLiteral("证件类型"), RzComboBox1);
    form->addRow(QStringLiteral("证件号码"), RzEdit7);
    form->addRow(QStringLiteral("客户电话"), RzEdit8);
    auto* leaveRow = new QHBoxLayout;
    leaveRow->addWidget(wwDBDateTimePicker1);
    leaveRow->addWidget(RzCheckBox6);
    leaveRow->addWidget(RzSpinEdit1);
    leaveRow->addWidget(new QLabel(QStringLiteral("分钟提醒"), this));
    form->addRow(QStringLiteral("预离时间"), leaveRow);
    form->addRow(QStringLiteral("房间备注"), RzMemo1);
    form->addRow(QStringLiteral("计费方式[F7]"), RzComboBox2);
    form->addRow(QString(), panelsdsc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("同组发放手牌及客房[F9]"), this));
    layout->addWidget(RzListView1);
    layout->addWidget(RzCheckBox3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn3);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
}

void TFkfdj::connectControls()
{
    // The event filter lets Enter in RzEdit2 through, because that box is not in enterPressed's
    // chain; that is how this signal still fires.
    connect(RzEdit2, &QLineEdit::returnPressed, this, &TFkfdj::AddTag);
    connect(RzListView1, &QTreeWidget::itemDoubleClicked, this, [this] { EditTagCell(); });
    // Only watched controls get the Enter walk and the early function keys. A box added to the
    // chain in enterPressed must be listed here as well.
    for (QObject* w : std::initializer_list<QObject*>{RzEdit2, RzEdit3, RzEdit4, RzEdit5, RzComboBox1, RzEdit7, RzEdit8,
                                                      wwDBDateTimePicker1, RzMemo1, RzComboBox2, RzListView1,
                                                      TagCellEditor})
        w->installEventFilter(this);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFkfdj::ReadWristband);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFkfdj::RemoveRow);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFkfdj::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // textActivated comes only from a choice by the user, not from setCurrentText, so fillChoices
    // has to call showScheme itself.
    connect(RzComboBox2, &QComboBox::textActivated, this, &TFkfdj::ChooseScheme);
    connect(RzEdit4, &QLineEdit::editingFinished, this, [this] {
        ShowDbError([this] { RzEdit9->setText(StaffName(m_desk.fdm, RzEdit4->text())); }, this);
    });
    // The print choice is written and flushed as soon as it is toggled. RzBitBtn1Click later reads
    // the saved value, not the box, when it decides on the slip.
    connect(RzCheckBox3, &QCheckBox::toggled, this,
            [this](bool on) {
                m_desk.fdm.Ini().writeBool(QStringLiteral("KFD"), on, QStringLiteral("KFD"));
                m_desk.fdm.Ini().flush();
            });
}

void TFkfdj::fillChoices()
{
    RzCheckBox3->setChecked(m_desk.fdm.Ini().readBool(QStringLiteral("KFD"), false, QStringLiteral("KFD")));
    // Fallback of 12 hours, kept when the room has no scheme or its scheme is not found; otherwise
    // showScheme replaces it below.
    wwDBDateTimePicker1->setDateTime(leaveAfter(m_desk.fdm, 12));
    ShowDbError([this] {
        int chosen = 0;
        for (const QString& name : RemarkTexts(m_desk.fdm, QStringLiteral("2"))) {
            // The count is taken before the entry is added, so it is that entry's index: a match
            // in the second text gives 1. With several matches the last one wins, with none the
            // first entry stays chosen, and an empty list ends at -1.
            if (name.contains(QStringLiteral("身"), Qt::CaseInsensitive)) chosen = RzComboBox1->count();
            RzComboBox1->addItem(name);
        }
        RzComboBox1->setCurrentIndex(RzComboBox1->count() > 0 ? chosen : -1);
        // The blank first entry stands for no scheme. ChooseScheme ignores it, so going back to
        // blank leaves the stage panel and the leave time as they were.
        RzComboBox2->addItem(QString());
        RzComboBox2->addItems(SchemeCodes(m_desk.fdm));
        const QString roomScheme = RoomSchemeCode(m_desk.fdm, m_room);
        if (!roomScheme.isEmpty()) {
            RzComboBox2->setCurrentText(roomScheme);
            showScheme(roomScheme, true);
        }
        // A disabled box also changes the keys: F7 does nothing, and Enter in the remark confirms
        // instead of moving here.
        RzComboBox2->setEnabled(StationMayChooseScheme(m_desk.fdm, m_desk.login.StationCode));
    }, this);
}

// Fits the stage panel to the scheme and, with setLeave, moves the planned leave. Database errors
// pass to the caller, so calls belong inside ShowDbError.
void TFkfdj::showScheme(const QString& scheme, bool setLeave)
{
    const RoomScheme s = ReadRoomScheme(m_desk.fdm, scheme);
    // An unknown scheme changes nothing: captions, ticks and leave time stay from the scheme shown
    // before.
    if (!s.found) return;
    if (s.isStageKind()) {
        RzCheckBox1->setText(QString::number(s.basicHours) + QStringLiteral("小时"));
        RzCheckBox4->setText(QString::number(s.middleHours) + QStringLiteral("小时"));
        RzCheckBox5->setText(QString::number(s.buyOutHours) + QStringLiteral("小时"));
        // The first stage is the default. If another one was ticked, the toggled handler clears
        // it.
        RzCheckBox1->setChecked(true);
        panelsdsc->show();
    } else {
        // The ticks are cleared along with hiding, since Request reads the boxes whether or not
        // the panel shows.
        for (QCheckBox* box : {RzCheckBox1, RzCheckBox4, RzCheckBox5}) box->setChecked(false);
        panelsdsc->hide();
    }
    // Counts from the clock at the moment of choosing: 3 basic hours picked at 14:37 give 17:00. A
    // leave time typed in earlier is overwritten.
    if (setLeave) wwDBDateTimePicker1->setDateTime(leaveAfter(m_desk.fdm, s.basicHours));
}

void TFkfdj::ChooseScheme(const QString& scheme)
{
    if (scheme.trimmed().isEmpty()) return;
    ShowDbError([&] { showScheme(scheme.trimmed(), true); }, this);
}

// Appends a row to the group list; column 0 holds the tick, column 1 the tag and column 2 the
// room. Tag and room may differ, and the room may be empty.
void TFkfdj::AddRow(const QString& tag, const QString& room, bool ticked)
{
    auto* item = new QTreeWidgetItem(RzListView1);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    item->setText(1, tag);
    item->setText(2, room);
    // The new item already counts, so 1 means it is the first. RemoveRow refuses row 0, so no
    // later row can take this branch.
    if (RzListView1->topLevelItemCount() == 1) {
        // Row 0 is the group's main tag: red, always ticked, never removed.
        for (int c = 0; c < 3; ++c) item->setForeground(c, Qt::red);
        // Without this flag the tick stays visible but can't be changed by the user.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

// Takes the tag in RzEdit2 into the group list after checking that it is free. Nothing is stored
// yet; the tag is issued only with the confirm.
void TFkfdj::AddTag()
{
    const QString tag = RzEdit2->text();
    if (tag.trimmed().isEmpty()) {
        AskOrTell(QStringLiteral("请输入手牌号！"), 0);
        return;
    }
    bool free = false;
    // A false result means the lookup failed and the query's answer is worthless, so the method
    // stops before it could report the tag as taken.
    if (!ShowDbError([&] {
            free = TagIsFree(m_desk.fdm, tag.trimmed());
        }, this))
        return;
    if (!free) {
        AskOrTell(QStringLiteral("该手牌号不存在或已经发出,请重输！"), 0);
        RzEdit2->setFocus();
        return;
    }
    // Yes opens the room numbered like the tag: 205 becomes a ticked row with tag 205 and room
    // 205. No gives an unticked row with tag 205 and an empty room.
    const bool withRoom = AskOrTell(tag.trimmed() + QStringLiteral("客房是否也同时开？"), 1);
    AddRow(tag.trimmed(), withRoom ? tag.trimmed() : QString(), withRoom);
    RzEdit2->clear();
    RzEdit2->setFocus();
}

void TFkfdj::RemoveRow()
{
    QTreeWidgetItem* item = RzListView1->currentItem();
    if (!item || RzListView1->indexOfTopLevelItem(item) == 0) return;
    // The editor may be open over this very row, so it is closed and m_editedRow reset before the
    // delete; otherwise AcceptTagCell could write to a freed item.
    TagCellEditor->hide();
    m_editedRow = nullptr;
    delete item;
}

// Opens the editor over the tag of the current row. Row 0 can be edited too. If another row was
// being edited, its unaccepted text is dropped.
void TFkfdj::EditTagCell()
{
    QTreeWidgetItem* item = RzListView1->currentItem();
    if (!item) return;
    m_editedRow = item;
    // The row's rectangle spans all columns, so it is cut with the full-height strip of column 1.
    // A row at y 40, 20 high, with column 1 at x 100 and 80 wide gives an editor at 100,40 sized
    // 80 by 20.
    TagCellEditor->setGeometry(RzListView1->visualItemRect(item).intersected(
        QRect(RzListView1->header()->sectionViewportPosition(1), 0, RzListView1->columnWidth(1),
              RzListView1->viewport()->height())));
    TagCellEditor->setText(item->text(1));
    TagCellEditor->show();
    TagCellEditor->setFocus();
    TagCellEditor->selectAll();
}

// Writes the edited tag back to its row once the database knows it. On a failed lookup or an
// unknown tag the editor stays open and m_editedRow stays set, so the user can correct the text or
// leave with Escape.
void TFkfdj::AcceptTagCell()
{
    if (!m_editedRow) return;
    const QString tag = TagCellEditor->text().trimmed();
    bool exists = false;
    if (!ShowDbError([&] {
            exists = TagExists(m_desk.fdm, tag);
        }, this))
        return;
    if (!exists) {
        AskOrTell(TagCellEditor->text() + QStringLiteral("手牌不存在，不能开房！"), 0);
        TagCellEditor->setFocus();
        return;
    }
    // Only the tag changes: the room and the tick stay.
    m_editedRow->setText(1, TagCellEditor->text());
    m_editedRow = nullptr;
    TagCellEditor->hide();
    RzListView1->setFocus();
}

// Reads a wristband and puts its tag into RzEdit2; Enter there still has to add it to the group.
// The last id is cleared first, so a failed reading leaves it empty.
void TFkfdj::ReadWristband()
{
    m_desk.login.LastWristbandId.clear();
    // The local pointer keeps the library alive for the whole reading, and the fallback object
    // spares the calls below a null check.
    const std::shared_ptr<WristbandLibrary> reader = m_desk.wristband ? m_desk.wristband : AbsentWristbandLibrary();
    WristbandLibrary& library = *reader;
    // The two calls report in opposite ways: 0 from OpenReader is the failure, while 0 from
    // ReadRFID is the success.
    if (library.OpenReader(1) == 0) {
        AskOrTell(WristbandReaderMissingText, 0);
        return;
    }
    QByteArray id;
    if (const int rc = library.ReadRFID(id); rc != 0) {
        AskOrTell(QStringLiteral("读卡错误:") + QString::number(rc), 0);
        return;
    }
    m_desk.login.LastWristbandId = WristbandIdText(id);
    ShowDbError([this] {
        RzEdit2->setText(TagOfWristband(m_desk.fdm, m_desk.login.LastWristbandId));
    }, this);
}

// Collects the controls without checking or changing them. The rows keep the order of the list, so
// the first is the main tag.
RoomOpeningRequest TFkfdj::Request() const
{
    RoomOpeningRequest r;
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = RzListView1->topLevelItem(i);
        // An unticked row keeps its tag but loses its room: tag 205 with room 205 goes over as 205
        // and an empty room. Row 0 counts as ticked whatever its state.
        const bool ticked = i == 0 || item->checkState(0) == Qt::Checked;
        r.rows.append({item->text(1).trimmed(), ticked ? item->text(2).trimmed() : QString()});
    }
    r.voucher = RzEdit3->text();
    r.staffNumber = RzEdit4->text();
    r.staffName = RzEdit9->text();
    r.guestName = RzEdit5->text();
    r.idKind = RzComboBox1->currentText();
    r.idNumber = RzEdit7->text();
    r.telephone = RzEdit8->text();
    r.remark = RzMemo1->toPlainText();
    r.scheme = RzComboBox2->currentText();
    r.plannedLeave = wwDBDateTimePicker1->text();
    r.reminderMinutes = RzSpinEdit1->text();
    r.buyOut = RzCheckBox2->isChecked();
    r.stage1 = RzCheckBox1->isChecked();
    r.stage2 = RzCheckBox4->isChecked();
    r.stage3 = RzCheckBox5->isChecked();
    r.reminderOn = RzCheckBox6->isChecked();
    return r;
}

// Checks, opens and announces the registration. Up to the successful opening each way out returns
// with the dialog still open and the entries kept, apart from an unknown staff number, which is
// cleared.
void TFkfdj::RzBitBtn1Click()
{
    RoomOpeningRequest request = Request();
    RoomOpeningCheck check;
    if (!ShowDbError([&] {
            // isVisibleTo asks whether the panel would show with the dialog, so the answer rests
            // on showScheme's show and hide alone.
            check = CheckRoomOpening(m_desk.fdm, m_desk.login.StationCode, request, panelsdsc->isVisibleTo(this));
        }, this))
        return;
    if (!check.ok()) {
        if (check.unknownStaff) RzEdit4->clear();
        AskOrTell(check.message, 0);
        const QHash<RoomOpeningCheck::Field, QWidget*> boxes{
            {RoomOpeningCheck::Voucher, RzEdit3},     {RoomOpeningCheck::ServiceStaff, RzEdit4},
            {RoomOpeningCheck::GuestName, RzEdit5},   {RoomOpeningCheck::IdKind, RzComboBox1},
            {RoomOpeningCheck::IdNumber, RzEdit7},    {RoomOpeningCheck::Telephone, RzEdit8},
            {RoomOpeningCheck::Stage, RzCheckBox1}};
        // A field without an entry in the table yields null, and the focus then stays where it is.
        if (QWidget* box = boxes.value(check.field)) box->setFocus();
        return;
    }
    // One group of bars per row: tag 101 with room 101 and tag 102 without a room give
    // |101|101||102||. It is announced only after the opening succeeded.
    QString codes;
    for (const RoomOpeningRow& row : request.rows) codes += u'|' + row.tag + u'|' + row.room + u'|';
    // F8 can confirm while the staff box still has the focus, before its editingFinished has
    // filled in the name, so a blank name is looked up here.
    if (request.staffName.trimmed().isEmpty()) request.staffName = StaffName(m_desk.fdm, request.staffNumber);
    RoomOpeningResult result;
    {
        // The inner block ends the wait cursor before any message box appears.
        WaitCursor wait;
        result = OpenRoomWithTags(m_desk.fdm, {m_desk.login.OperatorCode, m_desk.login.StationCode}, request);
    }
    if (!result.ok) {
        // The technical error goes to the log and the user sees only the message.
        if (!result.error.isEmpty()) qWarning("room opening of %s: %s", qPrintable(m_room), qPrintable(result.error));
        AskOrTell(result.message, 0);
        return;
    }
    m_desk.announce(codes);
    // accept hides the dialog and sets its result but does not leave the method, so the printing
    // below still runs.
    accept();
    // Printed after the commit; a print failure leaves the opening standing.
    if (m_desk.fdm.Ini().readBool(QStringLiteral("KFD"), false, QStringLiteral("KFD")) && m_desk.printRoomSlip)
        m_desk.printRoomSlip(m_room);
}

// Returns true when Enter has been used up and false when the control should get it. It may query
// the database, so eventFilter calls it inside ShowDbError.
bool TFkfdj::enterPressed(QObject* watched)
{
    // Enter moves on from box to box; in the remark it goes to the scheme box when the station
    // may choose one, else it confirms, as it does in the scheme box.
    const QList<QWidget*> chain{RzEdit3, RzEdit4, RzEdit5, RzComboBox1, RzEdit7, RzEdit8, wwDBDateTimePicker1, RzMemo1};
    // Gives -1 for a watched control outside the chain. The cast holds because the filter is
    // installed on widgets only.
    const int at = int(chain.indexOf(static_cast<QWidget*>(watched)));
    if (watched == TagCellEditor) {
        AcceptTagCell();
        return true;
    }
    if (watched == RzListView1) {
        EditTagCell();
        return true;
    }
    if (watched == RzComboBox2 || (watched == RzMemo1 && !RzComboBox2->isEnabled())) {
        RzBitBtn1->click();
        return true;
    }
    if (watched == RzMemo1) {
        RzComboBox2->setFocus();
        return true;
    }
    // This is the way out for RzEdit2, whose own returnPressed then calls AddTag.
    if (at < 0) return false;
    if (watched == RzEdit4) RzEdit9->setText(StaffName(m_desk.fdm, RzEdit4->text()));
    // The next index exists: RzMemo1, the last in the chain, has returned above in both of its
    // cases, so at is 6 at most.
    chain.at(at + 1)->setFocus();
    return true;
}

bool TFkfdj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        bool handled = false;
        // After a database error the key is swallowed, so the control does not act on it as well.
        if (!ShowDbError([&] { handled = enterPressed(watched); }, this)) return true;
        return handled;
    }
    // The form's keys come before the controls'.
    if (watched != TagCellEditor && key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) {
        // Without this a combo box would take F4 for itself and open its list instead of moving to
        // the voucher number.
        keyPressEvent(key);
        return true;
    }
    // Escape ends only the cell edit and leaves the row's tag as it was; passed on, it would close
    // the whole dialog.
    if (watched == TagCellEditor && key->key() == Qt::Key_Escape) {
        TagCellEditor->hide();
        m_editedRow = nullptr;
        RzListView1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keys handled here return without reaching QDialog. The rest go on to it, which is how Escape
// rejects the dialog.
void TFkfdj::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F8: RzBitBtn1->click(); return;
    case Qt::Key_F2: FocusByKey(RzEdit2); return;
    case Qt::Key_F4: FocusByKey(RzEdit3); return;
    case Qt::Key_F5: FocusByKey(RzEdit4); return;
    case Qt::Key_F6: FocusByKey(RzEdit5); return;
    case Qt::Key_F7:
        if (RzComboBox2->isEnabled()) RzComboBox2->setFocus();
        return;
    case Qt::Key_F9:
        RzListView1->setFocus();
        if (RzListView1->topLevelItemCount() > 0) RzListView1->setCurrentItem(RzListView1->topLevelItem(0));
        return;
    case Qt::Key_Delete:
        // Delete removes a row only while the list itself has the focus, so the key can't cost a
        // row from another control.
        if (RzListView1->hasFocus()) RemoveRow();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}
