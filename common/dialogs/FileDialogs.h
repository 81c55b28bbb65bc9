#pragma once
#include <QString>
#include <memory>

class QFileDialog;
class QObject;
class QWidget;

// Every file dialog of the programs is made here. It is Qt's own dialog (a platform's would run
// code of its own in the program, beyond our say) and it reads nothing of the files it lists: a
// file's type is told by its name alone and its icon is the plain one of a file or a folder.
// Qt's own lookup reads a file whose name says nothing (the site's Qol.db, Qol.db-wal,
// Qol.db-shm) for its type, and closing that read drops every lock the program's SQLite
// connection holds on the file: the next program to close the site then takes itself for the
// last and deletes the write-ahead log this program still writes into.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption = QString(),
                                            const QString& directory = QString(), const QString& filter = QString());

// The file chosen to be read, or nothing when the dialog was closed. A directory that names a
// file opens its folder with that file's name chosen.
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
// The file chosen to be written, or nothing when the dialog was closed.
QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

// The same for the file dialogs Qt makes itself (the print dialog's file to print to, the print
// preview's PDF file when no printer is installed): no platform's dialog, and each of Qt's has
// the icons above set as it is shown, before its folder is listed. Call once after the
// application is made; the answer is the rule's event filter, owned by the application
// (deleting it ends the rule).
QObject* InstallFileDialogRule();
