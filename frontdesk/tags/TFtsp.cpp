#include "TFtsp.h"
#include "TagForm.h"
#include "TagReturn.h"
#include "app/WaitCursor.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFtsp::TFtsp(TagDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Ftsp"));
    setWindowTitle(QStringLiteral(" 退手牌"));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消[Esc]"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("手牌号："), RzEdit2);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzEdit2, &QLineEdit::returnPressed, this, &TFtsp::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFtsp::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFtsp::RzBitBtn1Click()
{
    WaitCursor hourglass;
    const TagChange r = ReturnTag(m_desk.fdm, RzEdit2->text());
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, "return", this);
        RzEdit2->setFocus();
        return;
    }
    m_desk.announce(r.codes);
    accept();
}

void TFtsp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
