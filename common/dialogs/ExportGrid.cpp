/*
 * Asks for a file name and writes the grid's visible columns to it as tab-separated lines, headers
 * first. The kind decides only the dialog's filter and the suffix added to the name; the content
 * is the same for all kinds. A grid without rows ends the call before the dialog, and once a file
 * is chosen a message box reports success or failure.
 */
#include "ExportGrid.h"
#include "FileDialogs.h"
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>
#include <QTextStream>
#include <QTreeView>

namespace {
constexpr int FileDialogTimeColumn = 3;  // name, size, type, modified
}  // namespace

void ExportGrid(QTableView* grid, int kind)
{
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model || model->rowCount() == 0) return;
    static const QStringList filters{QStringLiteral("*.xls"), QStringLiteral("*.txt"), QStringLiteral("*.htm"),
                                     QStringLiteral("*.rtf")};
    // A kind outside 0 to 3 still exports, but with no filter and no suffix.
    const bool known = kind >= 0 && kind < filters.size();
    const std::unique_ptr<QFileDialog> made = MakeFileDialog(grid->window());
    QFileDialog& dialog = *made;
    dialog.setObjectName(QStringLiteral("dlgSave1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The modification time shows whole in every locale's format, not cut after its day.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(FileDialogTimeColumn, QHeaderView::ResizeToContents);
    if (known) dialog.setNameFilter(filters[kind]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // mid(1) drops the star, so with kind 1 a chosen name "list" becomes "list.txt".
    const QString fileName = dialog.selectedFiles().constFirst().trimmed() + (known ? filters[kind].mid(1) : QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (ok) {
        // A grid that reads its rows as it scrolls is read to the end first; hidden columns stay out.
        while (model->canFetchMore({})) model->fetchMore({});
        // Columns go out in the model's order, even when the user has moved them on screen.
        QList<int> shown;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) shown << c;
        QTextStream out(&file);
        QStringList cells;
        for (int c : shown) cells << model->headerData(c, Qt::Horizontal).toString();
        out << cells.join(u'\t') << u'\n';
        for (int r = 0; r < model->rowCount(); ++r) {
            cells.clear();
            for (int c : shown) cells << model->index(r, c).data().toString();
            out << cells.join(u'\t') << u'\n';
        }
        // Flushed before the check, since a write error may show only when the buffered text
        // reaches the file.
        out.flush();
        ok = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    }
    // Restored before the box opens, so the user does not answer it under the wait cursor.
    QApplication::restoreOverrideCursor();
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, QStringLiteral("系统提示"),
                    ok ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！"), QMessageBox::Ok);
    box.exec();
}
