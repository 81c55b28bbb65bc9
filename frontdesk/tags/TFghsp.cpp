#include "TFghsp.h"
#include "TagForm.h"
#include "TagSwap.h"
#include "app/WaitCursor.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFghsp::TFghsp(TagDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fghsp"));
    setWindowTitle(QStringLiteral(" 更换手牌"));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消[Esc]"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原 手 牌："), RzEdit2);
    form->addRow(QStringLiteral("目标手牌："), RzEdit1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzEdit2, &QLineEdit::returnPressed, this, [this] {
        if (RzEdit1->isEnabled()) RzEdit1->setFocus();
    });
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFghsp::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFghsp::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFghsp::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const TagChange r = SwapTag(m_desk.fdm, RzEdit2->text(), RzEdit1->text());
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, "swap", this);
        const bool sourceConcerned = r.message == FillInSourceText || r.message == SourceMissingText ||
                                     r.message == SourceNotInUseText || r.message == RoomHolderText;
        (sourceConcerned ? RzEdit2 : RzEdit1)->setFocus();
        return;
    }
    // No station message: the others see the swap when they next read the board.
    if (m_desk.rebuildTagBoard) m_desk.rebuildTagBoard();
    accept();
}

void TFghsp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
