/*
 * Shows the tags that stay held, joined by semicolons in a read-only box, and turns the cashier's
 * choice into a yes or no. The buttons set m_confirmed before they close the dialog, and Confirm
 * reads it after exec.
 */
#include "TFjzlpts.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFjzlpts::TFjzlpts(const QStringList& keptTags, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fjzlpts"));
    setWindowTitle(QStringLiteral("留牌提示"));
    RzMemo1 = new QPlainTextEdit(keptTags.join(u';'), this);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setReadOnly(true);
    RzMemo1->installEventFilter(this);
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("退出[Esc]"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] {
        m_confirmed = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("结账后下面显示的手牌将保留"), this));
    layout->addWidget(RzMemo1);
    layout->addLayout(buttons);
}

bool TFjzlpts::Confirm(const QStringList& keptTags, QWidget* parent)
{
    TFjzlpts box(keptTags, parent);
    // The result code is not used: closing the box by Esc leaves m_confirmed at its initial false,
    // which counts as a no.
    box.exec();
    return box.Confirmed();
}

bool TFjzlpts::eventFilter(QObject* watched, QEvent* event)
{
    // The text box would otherwise get Enter itself; caught here, the key confirms while the box
    // has the focus.
    if (watched == RzMemo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
