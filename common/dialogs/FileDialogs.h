#pragma once
#include <QString>
#include <memory>

class QFileDialog;
class QObject;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// Every file dialog of the programs, and every other dialog that lists files, is made here. It is
// Qt's own dialog (a platform's would run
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

// The print dialog and the print preview, Qt's own: the print dialog lists files too, for the box
// of the file to print to (its completer's model of the home folder), with the icons above. The
// print dialog the preview's print button opens Qt makes itself (the rule below).
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent = nullptr);
std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, QWidget* parent = nullptr);

// The same for every list of files Qt makes itself (the print dialog the preview opens, the
// print dialog's file dialog for the file to print to, the preview's PDF file when no printer is
// installed, any model of files in any widget): no platform's dialog, and every model of files
// gets the icons above before it looks anything up. Call once after the application is made; the
// answer is the rule's event filter, owned by the application (deleting it ends the rule).
QObject* InstallFileDialogRule();
