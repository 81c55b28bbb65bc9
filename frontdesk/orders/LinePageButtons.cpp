/*
 * Makes the confirm and cancel buttons of one page and connects them. The dialog is the context of
 * both connections, so confirm is no longer called once the dialog is destroyed.
 */
#include "LinePageButtons.h"
#include "dialogs/FormParts.h"
#include <QDialog>
#include <QPushButton>

LinePageButtons MakeLinePageButtons(QDialog* dialog, QWidget* page, const char* confirmName, const char* cancelName,
                                    std::function<void()> confirm)
{
    const LinePageButtons buttons{MakeButton(page, confirmName, QStringLiteral("确认[F2]")),
                                  MakeButton(page, cancelName, QStringLiteral("取消[Esc]"))};
    QObject::connect(buttons.confirm, &QPushButton::clicked, dialog, std::move(confirm));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
