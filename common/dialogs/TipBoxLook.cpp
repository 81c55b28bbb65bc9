/*
 * Gives a caller's dialog and buttons the common tip look and returns the still empty message
 * label, which the caller fills.
 */
#include "dialogs/TipBoxLook.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* BuildTipBox(QDialog* box, const QList<QPushButton*>& buttons)
{
    box->setWindowTitle(QStringLiteral("系统提示"));
    box->setMinimumSize(380, 200);
    box->setStyleSheet(QStringLiteral(
        "QDialog { background: #1f4e79; border: 2px solid #9cc3e6; border-radius: 10px; }"
        "QLabel#labtip { color: white; font-weight: bold; font-size: 18pt; }"
        "QPushButton { color: white; background: #2e75b6; border: 1px solid #9cc3e6; border-radius: 6px;"
        " font-size: 14pt; min-width: 90px; min-height: 36px; }"
        "QPushButton:pressed { background: #1b4f80; }"));
    auto* label = new QLabel(box);
    // The style sheet's QLabel#labtip rule finds the label by this name; without it the message
    // loses its colour and size.
    label->setObjectName(QStringLiteral("labtip"));
    label->setTextFormat(Qt::PlainText);  // tips carry what users typed
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    // This stretch and the one after the loop centre the buttons, which stand left to right in
    // list order.
    row->addStretch();
    for (QPushButton* b : buttons) {
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(label, 1);
    layout->addLayout(row);
    return label;
}
