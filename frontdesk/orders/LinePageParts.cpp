/*
 * Builds the button pairs and check boxes that the line dialogs share; the caller places them in a
 * layout, which takes them over.
 */
#include "LinePageParts.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

LinePageButtons MakeLinePageButtons(QDialog* dialog, const char* confirmName, const char* cancelName,
                                    std::function<void()> confirm)
{
    const LinePageButtons buttons{MakeButton(nullptr, confirmName, QStringLiteral("确认[F2]")),
                                  MakeButton(nullptr, cancelName, QStringLiteral("取消[Esc]"))};
    // The dialog is the connection's context, so confirm is no longer called once the dialog is
    // destroyed.
    QObject::connect(buttons.confirm, &QPushButton::clicked, dialog, std::move(confirm));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

TechnicianFlags MakeTechnicianFlags()
{
    // Made without a parent: until a layout takes them, the caller owns both boxes.
    const TechnicianFlags flags{new QCheckBox(QStringLiteral("点钟[←]")), new QCheckBox(QStringLiteral("加班[→]"))};
    flags.requested->setObjectName(QStringLiteral("RzCheckBox1"));
    flags.overtime->setObjectName(QStringLiteral("RzCheckBox2"));
    return flags;
}
