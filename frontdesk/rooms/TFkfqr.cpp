/*
 * Asks for a room number and closes with success only once the database reports that room as
 * occupied in the station's area. Enter, the confirm button and F2 lead to the same check, and the
 * caller reads the room from ConfirmedRoom after the dialog is accepted.
 */
#include "TFkfqr.h"
#include "RoomStateChange.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFkfqr::TFkfqr(RoomDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fkfqr"));
    setWindowTitle(QStringLiteral("客房确认"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入要操作的客房号："), this));
    layout->addWidget(RzEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFkfqr::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFkfqr::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFkfqr::RzBitBtn1Click()
{
    const QString room = RzEdit1->text().trimmed();
    if (room.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("请输入要操作的客房号！"), this);
        RzEdit1->setFocus();
        return;
    }
    bool occupied = false;
    {
        WaitCursor wait;
        // A failed query returns here, so a database error is not mistaken for a room that isn't
        // occupied.
        if (!ShowDbError([&] { occupied = IsOccupiedRoomOfArea(m_desk.fdm, room, m_desk.login.AreaCode); }, this)) return;
    }
    if (!occupied) {
        TFWxts::ShowTip(OccupiedRoomMissingText.toString(), this);
        RzEdit1->setFocus();
        return;
    }
    // Set only after the check, so a rejected dialog leaves the confirmed room empty.
    m_room = room;
    accept();
}

void TFkfqr::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        // F2 goes through click, so it does nothing while the button is disabled.
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
