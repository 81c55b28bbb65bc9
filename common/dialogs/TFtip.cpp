/*
 * Asks a yes or no question and waits for the answer. Ask runs the box modally; a click on either
 * button, or the key that stands for it, records the choice in m_yes and closes the box.
 */
#include "dialogs/TFtip.h"
#include "dialogs/TipBoxLook.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFtip::TFtip(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFtip"));
    SpeedButton1 = new QPushButton(QStringLiteral("是"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("否"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    labtip = BuildTipBox(this, {SpeedButton1, SpeedButton2});
    connect(SpeedButton1, &QPushButton::clicked, this, &TFtip::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFtip::SpeedButton2Click);
}

bool TFtip::Ask(const QString& question, QWidget* parent)
{
    TFtip box(parent);
    box.labtip->setText(question);
    box.exec();
    // The answer is asked of the box, not taken from exec's result.
    return box.AnsweredYes();
}

void TFtip::SpeedButton1Click()
{
    m_yes = true;
    accept();
}

void TFtip::SpeedButton2Click()
{
    m_yes = false;
    reject();
}

void TFtip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton1->click();
        return;
    case Qt::Key_Escape:
        // QDialog would close on Esc by itself, but without passing through SpeedButton2Click,
        // which records the no.
        SpeedButton2->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
