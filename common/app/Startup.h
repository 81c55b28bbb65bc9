#pragma once
#include <QString>

class QTranslator;
class QWidget;
class TFdm;

// Connects the data module with the System.ini settings and prepares the database (see
// OpenSiteDatabase), asking for the server settings while it cannot. False: the program must
// end (the user gave up, or the database cannot be used; the reason has been shown).
// dialogTitle: the program's caption of the connection dialog, the dialog's own when empty.
bool ConnectDataModule(TFdm& fdm, const QString& dialogTitle = QString());

// Names the station's time zone in TZ when the environment leaves it unset. Without it the C
// library looks at /etc/localtime again at every local-time conversion, and the database driver
// makes one for every date-time it reads: a sweep over a few hundred rooms pays milliseconds for
// it. Call first thing in main.
void PinLocalTimeZone();

// False with a message on stderr when there is no display to show windows on.
bool CheckDisplayAvailable(const char* programPath);

// Qt's own texts in Chinese (the standard buttons read 是, 否, 确定, 取消; the file dialogs too),
// from the translations Qt installs, and the Chinese locale whatever the system's (the date
// pop-ups' month and day names). Call at start, after the application is made. The translator
// belongs to the application; without Qt's translations installed only a few texts are Chinese.
QTranslator* InstallQtChinese();
