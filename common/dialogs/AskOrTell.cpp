/*
 * Shows a modal message box and waits for the answer; only Yes to a question gives true.
 */
#include "AskOrTell.h"
#include <QMessageBox>

bool AskOrTell(const QString& message, int kind)
{
    if (kind == 0) {
        // Messages carry what users typed (names, remarks): shown as typed.
        QMessageBox box(QMessageBox::Information, QStringLiteral("系统提示"), message, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
    if (kind == 1) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("系统提示"), message, QMessageBox::Yes | QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        // Dismissing the box without pressing Yes counts as No.
        return box.exec() == QMessageBox::Yes;
    }
    return false;
}
