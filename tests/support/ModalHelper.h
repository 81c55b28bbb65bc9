#pragma once
#include <QString>
#include <QWidget>
#include "support/QtPrint.h"
#include <functional>

// Window tests never block on exec(): each action is applied, in order, to the next modal
// window that opens (a message box, a dialog), which the action then closes.
using ModalAction = std::function<void(QWidget* modal)>;
void AnswerModals(QList<ModalAction> actions, int timeoutMs = 5000);

// Common actions: click the button with this text or objectName; note the box's text first.
ModalAction ClickButton(const QString& textOrName, QString* seenText = nullptr);
// Closes the window without a button (a preview, a dialog); notes its class name first.
ModalAction CloseWindow(QString* className = nullptr);
// For a message box that comes while a dialog stays open and works first (the dialog may be
// seen as the next modal window meanwhile): clicks the button on the next message box.
ModalAction ClickOnNextMessageBox(const QString& textOrName, QString* seenText = nullptr, int timeoutMs = 30000);
// Answers a file dialog: types the path as the file's name and presses Return; notes the
// dialog's objectName first.
ModalAction SaveFileAs(const QString& path, QString* dialogName = nullptr);
// Number of modal actions not yet used (0 when every expected window came).
int PendingModalActions();
