#pragma once
#include "support/ModalHelper.h"
#include <QByteArray>
#include <QStringList>

// What the dialogs answered by ListTheSiteFolderAndClose did: the class of each, in the order
// they opened, and those that did not list the site's files.
struct SiteFolderListing {
    QStringList dialogs;
    QStringList unlisted;
};

// Answers a dialog that lists files as an operator looking in the folder of the SQLite site
// `database` would, and closes it once the site's files are listed with their types (what Qt
// reads a file for), or after a few seconds:
// - a file dialog lists the site's folder;
// - a print dialog: the site's folder is typed into its box for the file to print to, whose
//   completer lists it (its home folder, listed as it opens, may be the site's folder too);
// - a print preview: its print button, whose dialog (a print dialog, or a file dialog for a PDF
//   where no printer is installed) is answered in turn, and its page setup, closed.
ModalAction ListTheSiteFolderAndClose(const QString& database, SiteFolderListing* listing);

// While it lives, the program runs in the folder of the SQLite site `database` as the programs
// start in theirs, where the site is, with its home folder there too (Qt's print dialog lists
// the home folder as it opens).
class InTheSitesFolder {
public:
    explicit InTheSitesFolder(const QString& database);
    ~InTheSitesFolder();
    InTheSitesFolder(const InTheSitesFolder&) = delete;
    InTheSitesFolder& operator=(const InTheSitesFolder&) = delete;

private:
    QString m_startedIn;
    QByteArray m_home;
};
