#pragma once
#include <QPushButton>

// A form's push button, named for the tests; never the dialog's default button, so Enter
// stays with the form's own key chain.
inline QPushButton* FormButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
