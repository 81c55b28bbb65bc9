/*
 * Opens the area, payment method and item dialogs through RunModal, giving each the desk's
 * database, login and parent window.
 */
#include "CatalogueWindows.h"
#include "TFbmgl.h"
#include "TFfkfssz.h"
#include "TFxfxmsz.h"
#include "app/RunModal.h"
#include "settings/BackOfficeDesk.h"

void OpenAreaWindow(const BackOfficeDesk& desk) { RunModal<TFbmgl>(desk.fdm, desk.login, desk.parent); }
void OpenPaymentMethodWindow(const BackOfficeDesk& desk) { RunModal<TFfkfssz>(desk.fdm, desk.login, desk.parent); }
void OpenItemWindow(const BackOfficeDesk& desk) { RunModal<TFxfxmsz>(desk.fdm, desk.login, desk.parent); }
