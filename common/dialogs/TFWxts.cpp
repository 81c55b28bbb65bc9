/*
 * Shows a message over its parent and waits until it is dismissed. ShowTip keeps the box on the
 * stack and ignores what exec returns, as there is nothing to choose.
 */
#include "dialogs/TFWxts.h"
#include "dialogs/TipBoxLook.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFWxts::TFWxts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFWxts"));
    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    labtip = BuildTipBox(this, {SpeedButton1});
    connect(SpeedButton1, &QPushButton::clicked, this, &TFWxts::SpeedButton1Click);
}

void TFWxts::ShowTip(const QString& message, QWidget* parent)
{
    TFWxts box(parent);
    box.labtip->setText(message);
    box.exec();
}

void TFWxts::SpeedButton1Click()
{
    accept();
}

void TFWxts::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Both keys go through the button, so Esc ends in accept too; QDialog's own handling would
        // reject.
        SpeedButton1->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
