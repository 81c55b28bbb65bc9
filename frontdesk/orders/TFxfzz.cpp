/*
 * Moves lines of one tag to another, either the checked ones or the whole account with the source
 * kept or left. The constructor loads the source's group and its lines, each line checked, and the
 * target is typed into RzEdit2. The three buttons, their function keys and Enter in RzEdit2 all
 * end in run, which gathers the checked lines, calls TransferLines and passes the result to the
 * optional print and announce callbacks. The opener must ask FullTransferDone, since the dialog is
 * accepted after a partial transfer too.
 */
#include "TFxfzz.h"
#include "dialogs/AskOrTell.h"
#include "app/GridCells.h"
#include "EntryKeys.h"
#include "LineTransfer.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TFxfzz::TFxfzz(OrderDesk desk, const QString& source, QWidget* parent) : QDialog(parent), m_desk(desk), m_source(source.trimmed())
{
    setObjectName(QStringLiteral("TFxfzz"));
    setWindowTitle(QStringLiteral("消费转账"));
    RzEdit2 = Named(new QLineEdit(this), "RzEdit2");
    RzBitBtn4 = Named(new QPushButton(QStringLiteral("转账[F3]"), this), "RzBitBtn4");
    RzBitBtn2 = Named(new QPushButton(QStringLiteral("全账后留牌[F4]"), this), "RzBitBtn2");
    RzBitBtn5 = Named(new QPushButton(QStringLiteral("全账后离开[F5]"), this), "RzBitBtn5");
    RzBitBtn3 = Named(new QPushButton(QStringLiteral("取消[Esc]"), this), "RzBitBtn3");
    RzCheckBox1 = Named(new QCheckBox(QStringLiteral("打印转账单"), this), "RzCheckBox1");
    RzCheckBox2 = Named(new QCheckBox(QStringLiteral("状态[F6]"), this), "RzCheckBox2");
    RzTreeView1 = Named(new QTreeWidget(this), "RzTreeView1");
    RzListView1 = Named(new QTreeWidget(this), "RzListView1");
    RzTreeView1->setHeaderHidden(true);
    RzListView1->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("牌号"), QStringLiteral("项目名称"), QStringLiteral("数量"),
                                  QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("序号")});

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("转入手牌[F2]")));
    top->addWidget(RzEdit2);
    top->addWidget(new QLabel(QStringLiteral("选择下面手牌按F7，右边的消费列表F8;")));
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(RzTreeView1, 1, 0);
    grid->addWidget(RzListView1, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{RzCheckBox1, RzCheckBox2, RzBitBtn4, RzBitBtn2, RzBitBtn5, RzBitBtn3})
        buttons->addWidget(w);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // The group of the source tag.
    auto* root = new QTreeWidgetItem(RzTreeView1, {QStringLiteral("所有手牌")});
    root->setData(0, Qt::UserRole, QStringLiteral("ALL"));
    // Only tags with state 1 are listed, and the source must have that state itself: otherwise the
    // inner query is empty and the tree shows nothing but its root.
    QSqlQuery g = m_desk.fdm.Run(QStringLiteral("SELECT Deskcode, Deskzsp FROM Sph WHERE Deskstatus = 1 AND Deskzsp IN "
                                                "(SELECT Deskzsp FROM Sph WHERE Deskcode = ? AND Deskstatus = 1)"),
                                 {m_source});
    while (g.next()) {
        const QString tag = g.value(0).toString().trimmed();
        // A tag equal to its own Deskzsp is marked 主: 101 with Deskzsp 101 shows as 101(主), 102
        // with Deskzsp 101 as 102(次). Both sides are trimmed so that padding does not spoil the
        // comparison.
        auto* node = new QTreeWidgetItem(root, {tag + (tag == g.value(1).toString().trimmed() ? QStringLiteral("(主)") : QStringLiteral("(次)"))});
        // The bare tag is kept apart because the caption carries the suffix.
        node->setData(0, Qt::UserRole, tag);
    }
    RzTreeView1->expandAll();

    QSqlQuery q = m_desk.fdm.Run(QStringLiteral("SELECT fth, xmmc, xssl, xsdw, dqdj, xfje, Pkid FROM TLbxf WHERE fth = ?"), {m_source});
    while (q.next()) {
        // The quantity, price and amount cells start empty and are written by SetCell below in
        // their own formats. Column 7 holds the Pkid, which run reads back as the line id, so its
        // position must not change alone.
        auto* item = new QTreeWidgetItem(RzListView1, {QString(), q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                       QString(), q.value(3).toString().trimmed(), QString(), QString(),
                                                       q.value(6).toString().trimmed()});
        SetCell(item, 3, CellKind::Quantity, q.value(2));
        SetCell(item, 5, CellKind::Money, q.value(4));
        SetCell(item, 6, CellKind::Money, q.value(5));
        item->setCheckState(0, Qt::Checked);
    }
    RzCheckBox2->setChecked(true);
    // Set before the connection below, so restoring the stored choice does not write it back to
    // the ini.
    RzCheckBox1->setChecked(m_desk.fdm.Ini().readBool(QStringLiteral("zzPrint"), false, QStringLiteral("zzPrint")));
    connect(RzCheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { m_desk.fdm.Ini().writeBool(QStringLiteral("zzPrint"), on, QStringLiteral("zzPrint")); });
    // clicked fires for the user's click and not for setChecked, so the setChecked above leaves
    // the lines' own check marks alone.
    connect(RzCheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < RzListView1->topLevelItemCount(); ++i)
            RzListView1->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFxfzz::RzBitBtn4Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFxfzz::RzBitBtn2Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFxfzz::RzBitBtn5Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5}) b->setAutoDefault(false);

    auto* keys = new EntryKeys(this);
    keys->OnEnter(RzListView1, [this] {
        if (QTreeWidgetItem* item = RzListView1->currentItem())
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    keys->OnEnter(RzEdit2, [this] {
        // One unchecked line makes this a partial transfer; with every line checked the operator
        // is asked whether the guest leaves. An empty list counts as all checked and so reaches
        // the question.
        bool allChecked = true;
        for (int i = 0; i < RzListView1->topLevelItemCount(); ++i)
            allChecked = allChecked && RzListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (!allChecked) RzBitBtn4Click();
        else if (AskOrTell(QStringLiteral("全转后是否离开？"), 1)) RzBitBtn5Click();
        else RzBitBtn2Click();
    });
}

// The mode travels as an int because the header declares run without knowing TransferMode.
void TFxfzz::RzBitBtn4Click() { run(int(TransferMode::Checked)); }
void TFxfzz::RzBitBtn2Click() { run(int(TransferMode::Hold)); }
void TFxfzz::RzBitBtn5Click() { run(int(TransferMode::Leave)); }

void TFxfzz::run(int modeValue)
{
    const auto mode = TransferMode(modeValue);
    // The transfer number is made once, before the call, so that the transfer and the printed slip
    // carry the same one.
    TransferRequest request{m_source, RzEdit2->text(), {}, mode,
                            MakeTransferNumber(m_desk.login.OperatorCode, m_desk.fdm.ClockForForms())};
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = RzListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) request.lineIds << item->text(7);
    }
    WaitCursor hourglass;
    const TransferResult r = TransferLines(m_desk.fdm, request);
    hourglass.release();
    if (!r.ok) {
        AskOrTell(r.message, 0);
        // Only these two refusals concern the target box; after any other the focus stays where it
        // is.
        if (r.message == TransferNoTargetText || r.message == TransferTargetNotIssuedText) RzEdit2->setFocus();
        return;
    }
    // The callback runs after each successful transfer, and the check box goes along as an
    // argument, so an unchecked box does not skip the call.
    if (m_desk.printTransfer) m_desk.printTransfer(r, request.transferNumber, RzCheckBox1->isChecked());
    if (mode != TransferMode::Checked) {
        // Set before accept(), since the opener closes its own window when it finds this flag.
        m_full = true;
        if (m_desk.announce) m_desk.announce(r.groupList);
    }
    accept();
}

void TFxfzz::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: FocusByKey(RzEdit2); return;
    case Qt::Key_F3: RzBitBtn4Click(); return;
    case Qt::Key_F4: RzBitBtn2Click(); return;
    case Qt::Key_F5: RzBitBtn5Click(); return;
    case Qt::Key_F6: RzCheckBox1->toggle(); return;
    case Qt::Key_F7: RzTreeView1->setFocus(); return;
    case Qt::Key_F8:
        RzListView1->setFocus();
        // Enter in the list toggles the current item, so a first line is made current for it to
        // work on.
        if (RzListView1->topLevelItemCount() > 0) RzListView1->setCurrentItem(RzListView1->topLevelItem(0));
        return;
    default: QDialog::keyPressEvent(event);
    }
}
