/*
 * Collects a room number, one of five states and a note, and hands them to SetRoomState. Enter in
 * the room field and the confirm button both run RzBitBtn1Click, which takes the state number from
 * ChosenState. On success the room is announced through m_desk and the dialog is accepted; on
 * failure it stays open with a message. A filter on the room field lets the arrow keys change the
 * state while typing stays there.
 */
#include "TFkfztgl.h"
#include "app/TextLimits.h"
#include "RoomStateChange.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}
}  // namespace

TFkfztgl::TFkfztgl(RoomDesk desk, const QString& room, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fkfztgl"));
    setWindowTitle(QStringLiteral("客房状态管理"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setText(room);
    RzRadioButton1 = makeRadio(this, "RzRadioButton1", QStringLiteral("转空闲"));
    RzRadioButton2 = makeRadio(this, "RzRadioButton2", QStringLiteral("转维修"));
    RzRadioButton3 = makeRadio(this, "RzRadioButton3", QStringLiteral("转脏房"));
    RzRadioButton4 = makeRadio(this, "RzRadioButton4", QStringLiteral("转占用"));
    RzRadioButton5 = makeRadio(this, "RzRadioButton5", QStringLiteral("特殊"));
    // Radio buttons with one parent exclude each other, so checking one here means a choice exists
    // from the start.
    RzRadioButton1->setChecked(true);
    RzMemo1 = new QPlainTextEdit(this);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    LimitToColumn(RzMemo1, "BFH", "Bf_Remark");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("客房号[F2]："), this));
    layout->addWidget(RzEdit1);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* r : {RzRadioButton1, RzRadioButton2, RzRadioButton3, RzRadioButton4, RzRadioButton5})
        radios->addWidget(r);
    layout->addLayout(radios);
    layout->addWidget(new QLabel(QStringLiteral("请在下面可输入转态提示"), this));
    layout->addWidget(RzMemo1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFkfztgl::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFkfztgl::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RzEdit1->installEventFilter(this);
}

// Maps the checked button to the stored state number. The first button has no test of its own: 0
// is what remains when the other four are unchecked.
int TFkfztgl::ChosenState() const
{
    if (RzRadioButton2->isChecked()) return 4;
    if (RzRadioButton3->isChecked()) return 5;
    if (RzRadioButton4->isChecked()) return 1;
    if (RzRadioButton5->isChecked()) return 7;
    return 0;
}

void TFkfztgl::RzBitBtn1Click()
{
    const QString room = RzEdit1->text().trimmed();
    const RoomStateResult result = SetRoomState(m_desk.fdm, room, ChosenState(), RzMemo1->toPlainText());
    if (!result.ok) {
        // The database text goes to the log only; the user sees result.message in either case.
        if (!result.error.isEmpty()) qWarning("room state of %s: %s", qPrintable(room), qPrintable(result.error));
        TFWxts::ShowTip(result.message, this);
        RzEdit1->setFocus();
        return;
    }
    // The room travels between bars, so room 301 is announced as "|301|".
    m_desk.announce(u'|' + room + u'|');
    accept();
}

bool TFkfztgl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true drops these two characters before the field sees them; pasted text does
        // not pass through here.
        if (key->text() == QStringLiteral("&") || key->text() == QStringLiteral("(")) return true;
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The first three choices cycle forward for both keys.
            if (RzRadioButton1->isChecked()) RzRadioButton2->setChecked(true);
            else if (RzRadioButton2->isChecked()) RzRadioButton3->setChecked(true);
            else if (RzRadioButton3->isChecked()) RzRadioButton1->setChecked(true);
            // With the fourth or fifth choice checked the arrows change nothing, but the key is
            // still consumed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
