/*
 * Builds the column of boxes and the two buttons, and leads Enter, F2 and the confirm button to
 * the derived dialog's RzBitBtn1Click. Esc is left to QDialog, which rejects.
 */
#include "TagNumberDialog.h"
#include "dialogs/FormParts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TagNumberDialog::TagNumberDialog(TagDesk desk, const QString& name, const QString& title, const QList<Box>& boxes,
                                 QWidget* parent)
    : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(name);
    setWindowTitle(title);
    // The boxes come before the buttons in the focus chain.
    for (const Box& b : boxes) m_boxes << MakeEdit(this, b.name);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消[Esc]"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (qsizetype i = 0; i < boxes.size(); ++i) form->addRow(boxes[i].label, m_boxes[i]);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    for (qsizetype i = 0; i + 1 < m_boxes.size(); ++i) {
        // The target box is fixed here, but whether it is enabled is tested at each Enter, so a
        // dialog may switch boxes on and off later.
        QLineEdit* next = m_boxes[i + 1];
        connect(m_boxes[i], &QLineEdit::returnPressed, this, [next] {
            if (next->isEnabled()) next->setFocus();
        });
    }
    // At least one box is required, as last() must not be called on an empty list. The slot is
    // virtual, so the derived class's version runs.
    connect(m_boxes.last(), &QLineEdit::returnPressed, this, &TagNumberDialog::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TagNumberDialog::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TagNumberDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        // Going through click() means F2 does nothing while the button is disabled.
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
