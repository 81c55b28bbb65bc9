/*
 * Shows a group as a tree and lets the operator pick members out of it before anything is written.
 * A double-click moves a tag from the tree to the split area on screen only, so closing the dialog
 * drops the picks. Dissolve and regroup both read the split area, ask for confirmation and run the
 * change against the group's main tag. Success calls Committed and closes the dialog; a stale
 * result rebuilds the tree from the database.
 */
#include "TFspcf.h"
#include "GroupTree.h"
#include "TagForm.h"
#include "TagSplit.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "login/LoginState.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFspcf::TFspcf(TagDesk desk, const QString& mainTag, QWidget* parent)
    : QDialog(parent), m_desk(std::move(desk)), m_mainTag(mainTag.trimmed())
{
    setObjectName(QStringLiteral("Fspcf"));
    setWindowTitle(QStringLiteral("手牌拆分"));
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzListView1 = new QListWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setViewMode(QListView::IconMode);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("解散已分手牌[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("重组已分手牌[F3]"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("关闭[Esc]"));

    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    panes->addWidget(RzTreeView1);
    panes->addWidget(RzListView1);
    layout->addLayout(panes);
    layout->addWidget(new QLabel(QStringLiteral("提示：鼠标双击以上手牌就可以拆分"), this));
    layout->addWidget(new QLabel(QStringLiteral("提示：拆分的第一个手牌为主手牌"), this));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) { RzTreeView1DblClick(n); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFspcf::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFspcf::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    BuildTree();
}

void TFspcf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RzTreeView1->setFocus();
}

void TFspcf::BuildTree()
{
    RzTreeView1->clear();
    RzListView1->clear();
    QTreeWidgetItem* first = AddMainNode(RzTreeView1, m_mainTag);
    // A database error is shown and goes no further, so the constructor finishes and the main node
    // is still there to select.
    ShowDbError([&] { AddGroupNodes(m_desk.fdm, m_desk.login.AreaCode, first, m_mainTag); }, this);
    RzTreeView1->expandAll();
    RzTreeView1->setCurrentItem(first);
}

// Tags come back in the order they were picked, which matters for a regroup: picking 18 and then
// 15 puts 15 under 18.
QStringList TFspcf::SplitTags() const
{
    QStringList tags;
    for (int i = 0; i < RzListView1->count(); ++i) tags << RzListView1->item(i)->text();
    return tags;
}

void TFspcf::RzTreeView1DblClick(QTreeWidgetItem* node)
{
    // A key press can lead here while the tree has no current item.
    if (!node) return;
    if (!node->parent()) {
        TFWxts::ShowTip(MainTagCannotSplitText.toString(), this);
        RzTreeView1->expandAll();
        return;
    }
    // The tag has to be read before the node is deleted; the delete also takes the node out of the
    // tree.
    RzListView1->addItem(NodeTag(node));
    delete node;
}

void TFspcf::RzBitBtn1Click()
{
    const QStringList tags = SplitTags();
    if (tags.isEmpty()) {
        TFWxts::ShowTip(NothingToSplitText.toString(), this);
        return;
    }
    if (!TFtip::Ask(DissolveQuestion.toString(), this)) return;
    const TagChange r = DissolveTags(m_desk.fdm, m_desk.login.AreaCode, m_mainTag, tags);
    if (!r) {
        ShowChangeFailure(r, "dissolve", this);
        // Rebuilding empties the split area as well, so the tags must be picked again. After other
        // failures the picks stay for another try.
        if (r.stale) BuildTree();
        return;
    }
    // Runs before accept(), so a subclass has its state ready when the opener gets control back.
    Committed(true, tags);
    accept();
}

void TFspcf::RzBitBtn2Click()
{
    const QStringList tags = SplitTags();
    if (tags.isEmpty()) {
        TFWxts::ShowTip(NothingToRegroupText.toString(), this);
        return;
    }
    if (!TFtip::Ask(RegroupQuestion.toString(), this)) return;
    const TagChange r = RegroupTags(m_desk.fdm, m_desk.login.AreaCode, m_mainTag, tags);
    if (!r) {
        ShowChangeFailure(r, "regroup", this);
        if (r.stale) BuildTree();
        return;
    }
    Committed(false, tags);
    accept();
}

void TFspcf::Committed(bool, const QStringList&) {}

void TFspcf::keyPressEvent(QKeyEvent* event)
{
    // click() does nothing on a disabled button, so the keys obey the same rights as the mouse.
    // Esc falls through to QDialog, which rejects.
    switch (event->key()) {
    case Qt::Key_F2: RzBitBtn1->click(); return;
    case Qt::Key_F3: RzBitBtn2->click(); return;
    default: QDialog::keyPressEvent(event);
    }
}
