/*
 * Shows the schemes in a one-column table and returns the picked one through Chosen. The
 * constructor reads the list once and nothing changes it later, so table row i stays m_schemes[i].
 * Button, double-click and Enter all end in RzBitBtn2Click, the one place that sets Chosen and
 * accepts.
 */
#include "TFzkxz.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFzkxz::TFzkxz(TFdm& fdm, const QString& operatorCode, const QDate& today, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fzkxz"));
    setWindowTitle(QStringLiteral("折扣方案选择"));
    // Read before the controls are built: the row count comes from the list, and a DbError leaves
    // the constructor with no dialog made. The operator code goes in without surrounding blanks.
    m_schemes = ListCheckoutSchemes(fdm, today, operatorCode.trimmed());

    DBGridEh1 = new QTableWidget(int(m_schemes.size()), 1, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("折扣方案")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < m_schemes.size(); ++i) DBGridEh1->setItem(i, 0, new QTableWidgetItem(m_schemes[i].name));
    // On an empty list no row is current, and 选择 then does nothing.
    if (!m_schemes.isEmpty()) DBGridEh1->setCurrentCell(0, 0);
    DBGridEh1->installEventFilter(this);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &TFzkxz::RzBitBtn2Click);

    RzBitBtn2 = new QPushButton(QStringLiteral("选择"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFzkxz::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addLayout(buttons);
    // The filter watches the table alone, so Enter picks at once only if the table starts with the
    // focus.
    DBGridEh1->setFocus();
}

void TFzkxz::RzBitBtn2Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_schemes.size()) return;
    Chosen = m_schemes[row];
    accept();
}

bool TFzkxz::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Swallowed here, or Enter would go on to the dialog and click its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
