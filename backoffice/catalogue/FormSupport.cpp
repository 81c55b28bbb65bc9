/*
 * Supplies small building blocks for the catalogue dialogs: named check boxes, a button row,
 * number fields and the Yes/No question.
 */
#include "FormSupport.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

QCheckBox* NamedBox(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    return box;
}

QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width and pushes the buttons to the right.
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

void NumbersOnly(QLineEdit* edit)
{
    // This filters typed characters, not the form of the number, and an empty text passes too.
    // Text put in by setText is not filtered.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

bool Ask(const QString& question) { return AskOrTell(question, 1); }
