/*
 * Asks for confirmation and a reason, then has CancelRoomOpening undo the opening of one room. The
 * constructor puts the room into a hidden label and fills the list of reasons; RzBitBtn7Click
 * reads both back. The outcome decides what follows: success announces the room and accepts, a
 * database error or a refusal shows a message, and a refusal may also close the dialog.
 */
#include "TFqxkf.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "RoomCancel.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFqxkf::TFqxkf(RoomDesk desk, const QString& room, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fqxkf"));
    setWindowTitle(QStringLiteral("取消开房"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    labkfh = new QLabel(this);
    labkfh->setObjectName(QStringLiteral("labkfh"));
    labkfh->hide();
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    // Without this, pressing Enter on a typed reason would also add it to the list.
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    LimitToColumn(RzComboBox1, "KF_Cance", "Qxyy");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", QStringLiteral("确认"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃[Esc]"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(new QLabel(QStringLiteral("取消备注："), this));
    layout->addWidget(RzComboBox1);
    layout->addWidget(new QLabel(QStringLiteral("[提示：取消后该房间将不产生任何费用！]"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn7);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFqxkf::RzBitBtn7Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TFqxkf::RzBitBtn7Click);

    Label1->setText(QStringLiteral("真的要取消房间 ") + room + QStringLiteral(" 吗？"));
    labkfh->setText(room);
    // The first item added to an empty box becomes current, so the reason starts as blanks until
    // one is picked or typed. It goes in before the query and is there even if that fails.
    RzComboBox1->addItem(QStringLiteral("    "));
    ShowDbError([this] {
        QSqlQuery q = m_desk.fdm.Run(QStringLiteral("SELECT mc FROM bzsm WHERE lb = ? ORDER BY id"), {QStringLiteral("5")});
        while (q.next()) RzComboBox1->addItem(q.value(0).toString().trimmed());
    }, this);
}

void TFqxkf::RzBitBtn7Click()
{
    const QString room = labkfh->text().trimmed();
    // Declared outside the block so that the wait cursor object is gone before any message
    // appears.
    RoomCancelResult result;
    {
        WaitCursor wait;
        result = CancelRoomOpening(m_desk.fdm, m_desk.login.OperatorCode, room, RzComboBox1->currentText());
    }
    if (result.ok) {
        m_desk.announce(u'|' + room + u'|');
        accept();
        return;
    }
    // A result with error text is a technical failure: it is logged, shown in a box, and the
    // dialog stays open for another try.
    if (!result.error.isEmpty()) {
        qWarning("cancel of room %s: %s", qPrintable(room), qPrintable(result.error));
        AskOrTell(result.message, 0);
        return;
    }
    TFWxts::ShowTip(result.message, this);
    // Some refusals end the dialog as rejected; after the others the user can go on with the
    // reason.
    if (result.closeWindow) reject();
    else RzComboBox1->setFocus();
}
