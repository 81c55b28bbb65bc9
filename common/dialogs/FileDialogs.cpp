#include "FileDialogs.h"
#include <QApplication>
#include <QChildEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

namespace {
// Icons and types from what the file system says of a file (a folder, a file, a drive) and from
// its name: never from its contents.
class NameOnlyFileIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot()) return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        // A folder, a drive or a link leading nowhere is named without reading anything.
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

// One for the program's life: a dialog's model asks it until the model is gone.
NameOnlyFileIcons& fileIcons()
{
    static auto* icons = new NameOnlyFileIcons;
    return *icons;
}

void readNothingOfTheFiles(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&fileIcons());
}

void readNothingOfTheFiles(QObject* object)
{
    auto* files = qobject_cast<QFileSystemModel*>(object);
    if (!files || files->iconProvider() == &fileIcons()) return;
    files->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    files->setIconProvider(&fileIcons());
}

// Qt makes what shows a model of files right after the model, before the model looks up any file:
// the file dialog its views (and only then the file it was opened on), the print dialog the
// completer of its box for the file to print to (the model's folder is listed as the program's
// events run again). The model has its icons from the moment the next object is added beside it.
class FileDialogRule final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            const QObject* added = static_cast<QChildEvent*>(event)->child();
            for (QObject* beside : watched->children())
                if (beside != added) readNothingOfTheFiles(beside);
        }
        return false;
    }
};

template <typename Dialog>
std::unique_ptr<Dialog> readingNothingOfTheFiles(std::unique_ptr<Dialog> dialog)
{
    for (QFileSystemModel* files : dialog->template findChildren<QFileSystemModel*>()) readNothingOfTheFiles(files);
    return dialog;
}

QString chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}
}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                            const QString& filter)
{
    // A platform's dialog is set up as the dialog is made, before any option of it could refuse it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Made on no folder of ours: a file it were to choose would be looked up at once, with Qt's icons.
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A folder is listed once the program's events run: the icons are in place before that.
    readNothingOfTheFiles(*dialog);
    if (!directory.isEmpty()) {
        const QFileInfo given(directory);
        if (given.isDir()) {
            dialog->setDirectory(given.absoluteFilePath());
        } else {
            dialog->setDirectory(given.absolutePath());
            dialog->selectFile(given.fileName());
        }
    }
    return dialog;
}

QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, caption, directory, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return chosen(*dialog);
}

QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, caption, directory, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return chosen(*dialog);
}

std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, QWidget* parent)
{
    return readingNothingOfTheFiles(std::make_unique<QPrintDialog>(&printer, parent));
}

std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, QWidget* parent)
{
    return readingNothingOfTheFiles(std::make_unique<QPrintPreviewDialog>(&printer, parent));
}

QObject* InstallFileDialogRule()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* rule = new FileDialogRule(qApp);
    qApp->installEventFilter(rule);
    return rule;
}
