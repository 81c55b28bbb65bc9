/*
 * Shows the lines of one bill in a dialog, loading them during construction, so a failed read
 * reaches the caller as an exception before the dialog is ever shown.
 */
#include "TFkxfmx.h"
#include "QueryGrid.h"
#include "QuerySources.h"
#include <QVBoxLayout>

TFkxfmx::TFkxfmx(TFdm& fdm, const QString& billNumber, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fkxfmx"));
    setWindowTitle(QStringLiteral("账单明细"));
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"), LineGridColumns(), this);
    DBGridEh2->SetColumnCaption(QStringLiteral("fth"), QStringLiteral("房间"));
    DBGridEh2->SetColumnHidden(QStringLiteral("JZdh"), true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh2);
    resize(900, 480);
    DBGridEh2->Load(fdm, BillLinesQuery(billNumber.trimmed()));
}
