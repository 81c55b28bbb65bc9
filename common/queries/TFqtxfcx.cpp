/*
 * Sets up the shared line query window for the front desk, turning its second button into a close
 * button.
 */
#include "TFqtxfcx.h"
#include "QueryGrid.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFqtxfcx::TFqtxfcx(TFdm& fdm, QWidget* parent)
    : LineQueryWindow(fdm, QStringLiteral("Fqtxfcx"), QStringLiteral("前台消费查询"), false, parent)
{
    labtitle->setText(QStringLiteral("前台消费情况"));
    RzBitBtn2->setText(QStringLiteral("关闭"));
    Body()->addWidget(DBGridEh2);
    // The OR keeps the other window state flags.
    setWindowState(windowState() | Qt::WindowMaximized);

    FindOnFilters();
    FindOnPeriodChange();
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Find();
}
