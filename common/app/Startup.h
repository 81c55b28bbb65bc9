#pragma once
#include <QString>

class TFdm;

// Connects the data module, asking for the server settings while it cannot, and brings the
// database to this program's schema. False: the program must end (the user gave up, or the
// database cannot be used; the reason has been shown). dialogTitle: the program's caption of
// the connection dialog, the dialog's own when empty.
bool ConnectDataModule(TFdm& fdm, const QString& dialogTitle = QString());

// False with a message on stderr when there is no display to show windows on.
bool CheckDisplayAvailable(const char* programPath);
