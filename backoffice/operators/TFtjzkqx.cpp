/*
 * Lists the schemes on offer with a check box each and, on confirming, passes the ticked ones to
 * SetGrants(), which swaps them for all the operator's grants. The operator's code waits in a
 * hidden label between the constructor and the click.
 */
#include "TFtjzkqx.h"
#include "login/OperatorRights.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFtjzkqx::TFtjzkqx(const BackOfficeDesk& desk, const QString& code, const QString& name, QWidget* parent)
    : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Ftjzkqx"));
    setWindowTitle(QStringLiteral("添加折扣权限"));
    auto* layout = new QVBoxLayout(this);
    RzLabel1 = new QLabel(QStringLiteral("操作员[") + name.trimmed() + QStringLiteral("]的折扣权限，请在下面选择"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    labgh = new QLabel(code.trimmed(), this);
    labgh->setObjectName(QStringLiteral("labgh"));
    labgh->hide();
    layout->addWidget(RzLabel1);
    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("方案编码"), QStringLiteral("方案名称")});
    layout->addWidget(RzListView1);
    // The rows start unticked even for schemes the operator already holds. If he has A and B and
    // only C is ticked, he ends up with C alone.
    for (const GrantedScheme& scheme : OperatorService(desk.fdm, desk.login).OfferedSchemes()) {
        // Naming the tree as parent appends the row and gives the tree ownership of it.
        auto* row = new QTreeWidgetItem(RzListView1, {QString(), scheme.Code, scheme.Name});
        row->setCheckState(0, Qt::Unchecked);
    }
    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFtjzkqx::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RzBitBtn1->setEnabled(desk.login.OperatorRights.yhsz);
}

void TFtjzkqx::RzBitBtn1Click()
{
    QList<GrantedScheme> chosen;
    // Columns 1 and 2 are read back as code and name, so their order must match the rows built in
    // the constructor. With nothing ticked the list is empty, and confirming removes all his
    // grants.
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = RzListView1->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked) chosen << GrantedScheme{row->text(1), row->text(2)};
    }
    const SettingsResult result = OperatorService(m_desk.fdm, m_desk.login).SetGrants(labgh->text(), chosen);
    if (result) {
        accept();
        return;
    }
    // The dialog stays open with its ticks, so the user can try again.
    AskOrTell(result.message, 0);
}
