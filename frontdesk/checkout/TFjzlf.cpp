/*
 * Asks for a room to keep, its extra charge and the hours, and hands the raw texts to AddKeptRoom
 * together with the tags listed in the checkout. The answer steers the rest: its message is shown,
 * then either the checkout's bill is rebuilt and the dialog closes, or the dialog stays open with
 * the focus on the field to correct. Enter walks through the fields to the confirm button, and F10
 * presses it directly.
 */
#include "TFjzlf.h"
#include "KeptRooms.h"
#include "TFsfjz.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text, const QString& allowed)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    // The edit owns the validator, so both go together. The pattern limits the characters typed,
    // not the form of a number: 1.2.3 passes here.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), e));
    return e;
}
}  // namespace

TFjzlf::TFjzlf(TFsfjz& checkout, QWidget* parent) : QDialog(parent), m_checkout(checkout)
{
    setObjectName(QStringLiteral("Fjzlf"));
    setWindowTitle(QStringLiteral("结帐留房"));
    // The charge stays at 0 when the item is not found or cannot be read, so the window opens in
    // either case.
    QString price = QStringLiteral("0");
    try {
        const KeptRoomItem item = KeptRoomItem::Read(checkout.Data(), checkout.KeepRoom.itemCode);
        if (item.found) price = item.price.toString();
    } catch (const DbError&) {
        // The confirm reads the item again and tells.
    }
    RzEdit2 = makeEdit(this, "RzEdit2", checkout.labsp->text().trimmed(), QStringLiteral("[0-9A-Za-z]*"));
    RzEdit1 = makeEdit(this, "RzEdit1", price, QStringLiteral("[0-9.]*"));
    RzEdit3 = makeEdit(this, "RzEdit3", QStringLiteral("0"), QStringLiteral("[0-9.]*"));
    RzBitBtn1 = new QPushButton(QStringLiteral("确定[F10]"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    RzBitBtn2 = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setAutoDefault(false);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFjzlf::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("预留房间号"), RzEdit2);
    form->addRow(QStringLiteral("加收金额"), RzEdit1);
    auto* hours = new QHBoxLayout;
    hours->addWidget(RzEdit3);
    hours->addWidget(new QLabel(QStringLiteral("小时"), this));
    form->addRow(QStringLiteral("买断时常"), hours);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Enter in the three boxes is handled in eventFilter, which is why the buttons are not
    // auto-default.
    for (QLineEdit* e : {RzEdit2, RzEdit1, RzEdit3}) e->installEventFilter(this);
}

void TFjzlf::RzBitBtn1Click()
{
    // Column 1 of the checkout's list holds the tag code; column 0 is only the tick.
    QStringList listed;
    for (int i = 0; i < m_checkout.RzListView1->topLevelItemCount(); ++i)
        listed << m_checkout.RzListView1->topLevelItem(i)->text(1);
    KeptRoomAnswer answer;
    try {
        answer = AddKeptRoom(m_checkout.Data(), m_checkout.KeepRoom.itemCode, listed, m_checkout.KeptRooms,
                             RzEdit2->text(), RzEdit1->text(), RzEdit3->text());
    } catch (const DbError& e) {
        // The dialog stays open with its entries, so the confirm can be repeated.
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // A message does not decide the outcome: it may come with a refusal or with a room that was
    // added.
    if (!answer.message.isEmpty()) TFWxts::ShowTip(answer.message, this);
    if (!answer.rebuild) {
        QLineEdit* focus = answer.focus == KeptRoomAnswer::Room     ? RzEdit2
                           : answer.focus == KeptRoomAnswer::Charge ? RzEdit1
                           : answer.focus == KeptRoomAnswer::Hours  ? RzEdit3
                                                                    : nullptr;
        // An answer that names no field leaves the focus where it is.
        if (focus) {
            focus->setFocus();
            focus->selectAll();
        }
        return;
    }
    // Rebuilt before closing, so the opener returns to a bill that was figured with the new room.
    m_checkout.BuildBill();
    accept();
}

bool TFjzlf::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Room leads to charge, charge to hours, and hours to the confirm. The key is
            // consumed, so the dialog does not act on it a second time.
            if (watched == RzEdit2) RzEdit1->setFocus();
            else if (watched == RzEdit1) RzEdit3->setFocus();
            else RzBitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFjzlf::keyPressEvent(QKeyEvent* event)
{
    // The edit boxes have no use for F10 and pass it up, so it confirms from each of them.
    if (event->key() == Qt::Key_F10) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
