/*
 * Moves a guest's stay from one room to another, with a new tag, charging scheme and reason chosen
 * by the operator. The old room is fixed when the dialog opens and its stay is looked up for
 * display. Leaving the new room's field loads that room's type and scheme, and the scheme decides
 * whether the charging stages are offered. Confirming gathers the fields into one request for
 * ChangeRoom, which does the actual work; on success both rooms are announced and the new room is
 * kept for the caller.
 */
#include "TFghkf.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "RoomCharge.h"
#include "RoomLookups.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Disabled rather than merely read-only, so the field is skipped by the Tab key and changes only
// through code.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = MakeEdit(parent, name);
    e->setEnabled(false);
    return e;
}
}  // namespace

TFghkf::TFghkf(RoomDesk desk, const QString& oldRoom, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fghkf"));
    setWindowTitle(QStringLiteral("更换房间"));
    RzEdit2 = readOnlyEdit(this, "RzEdit2");
    RzEdit1 = readOnlyEdit(this, "RzEdit1");
    RzEdit3 = readOnlyEdit(this, "RzEdit3");
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzEdit4 = MakeEdit(this, "RzEdit4");
    RzEdit6 = readOnlyEdit(this, "RzEdit6");
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzCheckBox2 = makeCheck(this, "RzCheckBox2", QStringLiteral("买断"));
    panelsdsc = new QWidget(this);
    panelsdsc->setObjectName(QStringLiteral("panelsdsc"));
    RzCheckBox3 = makeCheck(panelsdsc, "RzCheckBox3", QStringLiteral("3小时"));
    RzCheckBox4 = makeCheck(panelsdsc, "RzCheckBox4", QStringLiteral("6小时"));
    RzCheckBox5 = makeCheck(panelsdsc, "RzCheckBox5", QStringLiteral("12小时"));
    auto* stages = new QHBoxLayout(panelsdsc);
    for (QCheckBox* box : {RzCheckBox3, RzCheckBox4, RzCheckBox5}) stages->addWidget(box);
    panelsdsc->hide();
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    // A reason may be typed freely and is used for this change, but is not added to the drop-down
    // list.
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The reason is written into the system log.
    LimitToColumn(RzComboBox1, "xtrz", "xtrz_nr");
    RzCheckBox1 = makeCheck(this, "RzCheckBox1", QStringLiteral("设置原房间为脏房"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消[Esc]"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原 房 间："), RzEdit2);
    form->addRow(QStringLiteral("原 手 牌："), RzEdit1);
    form->addRow(QStringLiteral("原房类型："), RzEdit3);
    form->addRow(QStringLiteral("新 房 间："), RzEdit5);
    form->addRow(QStringLiteral("新 手 牌："), RzEdit4);
    form->addRow(QStringLiteral("新房类型："), RzEdit6);
    auto* schemeRow = new QHBoxLayout;
    schemeRow->addWidget(RzComboBox2, 1);
    schemeRow->addWidget(RzCheckBox2);
    form->addRow(QStringLiteral("新计费方案："), schemeRow);
    form->addRow(QString(), panelsdsc);
    form->addRow(QStringLiteral("更换原因："), RzComboBox1);
    form->addRow(QString(), RzCheckBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TFghkf::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The new tag follows the new room while the operator types: entering 305 as the room also
    // puts 305 in the tag. A different tag therefore has to be entered after the room, since
    // editing the room again overwrites it. Text set by code does not trigger textEdited.
    connect(RzEdit5, &QLineEdit::textEdited, RzEdit4, &QLineEdit::setText);
    // Fires when the field loses focus, which includes the focus move that eventFilter makes on
    // Return.
    connect(RzEdit5, &QLineEdit::editingFinished, this, &TFghkf::NewRoomLeft);
    // textActivated reports only the operator's choice, so when NewRoomLeft sets the scheme by
    // code it has to call showScheme itself.
    connect(RzComboBox2, &QComboBox::textActivated, this, &TFghkf::ChooseScheme);
    for (QObject* w : std::initializer_list<QObject*>{RzEdit5, RzEdit4, RzComboBox1}) w->installEventFilter(this);

    RzEdit2->setText(oldRoom.trimmed());
    ShowDbError([&] {
        RzComboBox1->addItem(QStringLiteral("    "));
        RzComboBox1->addItems(RemarkTexts(m_desk.fdm, QStringLiteral("6")));
        // The blank first entry means no scheme is preselected until a room or the operator
        // supplies one.
        RzComboBox2->addItem(QString());
        RzComboBox2->addItems(SchemeCodes(m_desk.fdm));
        if (const std::optional<RoomStayLabel> stay = StayLabelOf(m_desk.fdm, RzEdit2->text())) {
            RzEdit1->setText(stay->tag);
            // Starts with the old tag, so the guest's current tag is proposed until a new room is
            // typed.
            RzEdit4->setText(RzEdit1->text());
            RzEdit3->setText(stay->typeName);
        }
    }, this);
    RzEdit5->setFocus();
}

// Offers the stage boxes for a stage scheme and clears and hides them for any other, including one
// that is not found. Callers wrap it in ShowDbError because it reads the database.
void TFghkf::showScheme(const QString& scheme)
{
    const RoomScheme s = ReadRoomScheme(m_desk.fdm, scheme);
    if (s.found && s.isStageKind()) {
        // The captions come from the scheme, replacing the constructor's placeholders: basicHours
        // of 4 shows as "4小时".
        RzCheckBox3->setText(QString::number(s.basicHours) + QStringLiteral("小时"));
        RzCheckBox4->setText(QString::number(s.middleHours) + QStringLiteral("小时"));
        RzCheckBox5->setText(QString::number(s.buyOutHours) + QStringLiteral("小时"));
        // Ticks the basic stage so that a valid choice exists at once; the other two boxes keep
        // their state.
        RzCheckBox3->setChecked(true);
        panelsdsc->show();
        return;
    }
    for (QCheckBox* box : {RzCheckBox3, RzCheckBox4, RzCheckBox5}) box->setChecked(false);
    panelsdsc->hide();
}

void TFghkf::NewRoomLeft()
{
    ShowDbError([this] {
        const QString room = RzEdit5->text().trimmed();
        if (const std::optional<QString> typeName = RoomTypeName(m_desk.fdm, room)) RzEdit6->setText(*typeName);
        const QString scheme = RoomSchemeCode(m_desk.fdm, room);
        // A room without a scheme offers no stages. The panel is hidden, and RzBitBtn1Click
        // ignores the boxes of a hidden panel.
        if (scheme.isEmpty()) {
            for (QCheckBox* box : {RzCheckBox3, RzCheckBox4, RzCheckBox5}) box->setText(QString());
            RzCheckBox3->setChecked(false);
            panelsdsc->hide();
            return;
        }
        RzComboBox2->setCurrentText(scheme);
        showScheme(scheme);
    }, this);
}

void TFghkf::ChooseScheme(const QString& scheme)
{
    if (scheme.trimmed().isEmpty()) return;
    ShowDbError([&] {
        // Only a scheme that is found changes the stage panel; otherwise the panel stays as it
        // was.
        if (ReadRoomScheme(m_desk.fdm, scheme.trimmed()).found) showScheme(scheme.trimmed());
    }, this);
}

void TFghkf::RzBitBtn1Click()
{
    // Checked first here only for the focus; the change checks everything again under its locks.
    if (RzEdit5->text().trimmed().isEmpty() || RzEdit4->text().trimmed().isEmpty()) {
        // The room is tested first, so with both fields empty the message and the focus go to the
        // room.
        const bool room = RzEdit5->text().trimmed().isEmpty();
        AskOrTell(room ? QStringLiteral("新房间号不能为空！") : QStringLiteral("新手牌号不能为空！"), 0);
        (room ? RzEdit5 : RzEdit4)->setFocus();
        return;
    }
    // isVisibleTo asks whether the panel itself is hidden within the dialog, regardless of whether
    // the dialog is on screen. It serves as the sign that the chosen scheme has stages.
    if (panelsdsc->isVisibleTo(this) && !RzCheckBox3->isChecked() && !RzCheckBox4->isChecked() &&
        !RzCheckBox5->isChecked()) {
        AskOrTell(QStringLiteral("请选择有效的计费方式！"), 0);
        RzCheckBox3->setFocus();
        return;
    }
    RoomChangeRequest request;
    request.oldRoom = RzEdit2->text();
    request.newRoom = RzEdit5->text();
    request.newTag = RzEdit4->text();
    request.scheme = RzComboBox2->currentText();
    request.buyOut = RzCheckBox2->isChecked();
    // A box may still be ticked when its panel is hidden, so each stage counts only while the
    // panel is offered. With the middle stage ticked and the panel then hidden, stage2 is sent as
    // false.
    request.stage1 = panelsdsc->isVisibleTo(this) && RzCheckBox3->isChecked();
    request.stage2 = panelsdsc->isVisibleTo(this) && RzCheckBox4->isChecked();
    request.stage3 = panelsdsc->isVisibleTo(this) && RzCheckBox5->isChecked();
    request.leaveDirty = RzCheckBox1->isChecked();
    request.reason = RzComboBox1->currentText();
    RoomChangeResult result;
    {
        // Lives in its own block so that the wait cursor is gone before a message opens below.
        WaitCursor wait;
        result = ChangeRoom(m_desk.fdm, m_desk.login.OperatorCode, m_desk.login.DirtyRoomSetting, request);
    }
    if (!result.ok) {
        if (!result.error.isEmpty()) qWarning("change of room %s: %s", qPrintable(request.oldRoom), qPrintable(result.error));
        // The result chooses how the refusal is shown: as a tip window or as an ordinary message.
        if (result.tip) TFWxts::ShowTip(result.message, this);
        else AskOrTell(result.message, 0);
        // Set after the message has closed, so the operator lands in the field the refusal
        // concerns.
        if (result.focus == RoomChangeResult::Focus::NewRoom) RzEdit5->setFocus();
        if (result.focus == RoomChangeResult::Focus::NewTag) RzEdit4->setFocus();
        return;
    }
    // Each room is announced separately between bars, such as "|305|". The old and the new room
    // both changed, so both need it.
    m_desk.announce(u'|' + request.oldRoom.trimmed() + u'|');
    m_desk.announce(u'|' + request.newRoom.trimmed() + u'|');
    MovedTo = request.newRoom.trimmed();
    accept();
}

bool TFghkf::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return walks from the new room to the new tag to the reason, and confirms from
            // there.
            if (watched == RzEdit5) RzEdit4->setFocus();
            else if (watched == RzEdit4) RzComboBox1->setFocus();
            else RzBitBtn1Click();
            // Consuming the key keeps the dialog from also pressing its default button, which
            // could confirm or cancel while the operator is still moving between fields.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
