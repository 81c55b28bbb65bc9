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
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

void NumbersOnly(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

namespace {
void focusField(QWidget* form, const SettingsResult& result)
{
    if (result.field.isEmpty()) return;
    if (auto* field = form->findChild<QWidget*>(result.field)) field->setFocus();
}
}  // namespace

void Tip(QWidget* form, const SettingsResult& result)
{
    if (!result.message.isEmpty()) TFWxts::ShowTip(result.message, form);
    focusField(form, result);
}

void Inform(QWidget* form, const SettingsResult& result)
{
    if (!result.message.isEmpty()) AskOrTell(result.message, 0);
    focusField(form, result);
}

bool Ask(const QString& question) { return AskOrTell(question, 1); }
