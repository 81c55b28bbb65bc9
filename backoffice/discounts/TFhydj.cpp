/*
 * Shows member levels and discount schemes on two tabs, each with a tree of heads on the left and
 * a grid of the chosen head's entries on the right. The two pages run through the same methods,
 * which take a kind and pick their tree and grid by it. A change goes from a button or a tree
 * signal to DiscountSchemeService for heads or DiscountEntryService for entries, and the tree or
 * grid is then loaded afresh instead of being patched. Tree nodes carry the head's code, name and
 * date tail as item data, and m_loading keeps the program's own writes to nodes from being taken
 * for a rename by the user.
 */
#include "TFhydj.h"
#include "app/TextLimits.h"
#include "DiscountEntryService.h"
#include "DiscountSchemeService.h"
#include "TFhydjxx.h"
#include "TFzkxxsz.h"
#include "app/WaitCursor.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Shown when the root of a tree is to be changed or deleted. The root is recognised by having no
// parent, and it stands for no stored head.
const QString BuiltInText = QStringLiteral("系统默认不允许修改或删除！");
// Further data on column 0 beside the head's code, which sits in Qt::UserRole: the bare name here,
// and the text shown behind the name in DatesRole.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int DatesRole = Qt::UserRole + 2;

// Both pages build their grid from this one column list, so a column added here appears for levels
// and schemes alike.
CatalogueGrid* EntryGrid(const QString& name, QWidget* parent)
{
    using K = CatalogueGrid::Kind;
    return new CatalogueGrid(name,
                             {{QStringLiteral("zkmxcode"), QStringLiteral("zkmxcode"), K::Text, true},
                              {QStringLiteral("编码"), QStringLiteral("Xmbm")},
                              {QStringLiteral("项目名称"), QStringLiteral("xmmc")},
                              {QStringLiteral("折前价"), QStringLiteral("xmxsj"), K::Money},
                              {QStringLiteral("项目类别"), QStringLiteral("kindname")},
                              {QStringLiteral("折扣比"), QStringLiteral("xmbl"), K::Number},
                              {QStringLiteral("会员价"), QStringLiteral("xmhyj"), K::Money},
                              {QStringLiteral("状态"), QStringLiteral("xmdzzt")}},
                             QStringLiteral("zkmxcode"), parent);
}

QTreeWidget* HeadTree(const char* name, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    // A double click on a node opens the entries window, so it must not start an in-place editor
    // as well. RenameHead starts the editor itself with editItem, which does not depend on the
    // triggers.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LimitEditorsToColumn(tree, "zkfs", "zkfsmc");  // the levels and the schemes are both named there
    return tree;
}

QWidget* Page(const char* name, QTreeWidget* tree, CatalogueGrid* grid, const QList<QPushButton*>& buttons)
{
    // Created without a parent because addTab takes ownership. Adding the tree, grid and buttons
    // to its layouts moves them from the dialog to this page.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout;
    row->addWidget(tree, 1);
    row->addWidget(grid, 3);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addLayout(ButtonRow(buttons));
    return page;
}
}  // namespace

// Builds the widgets, then connects the signals, then loads the trees. The desk is copied, but
// m_fdm refers to the same TFdm the caller uses, which must outlive the dialog.
TFhydj::TFhydj(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fhydj"));
    setWindowTitle(QStringLiteral("会员等级设置及参数设定"));
    setWindowState(Qt::WindowMaximized);
    RzTreeView1 = HeadTree("RzTreeView1", this);
    RzTreeView2 = HeadTree("RzTreeView2", this);
    DBGridEh7 = EntryGrid(QStringLiteral("DBGridEh7"), this);
    DBGridEh1 = EntryGrid(QStringLiteral("DBGridEh1"), this);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加Vip等级");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "修改Vip等级");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "删除Vip等级");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "设置等级折扣");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除折扣信息");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "退出");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "添加折扣方案");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "修改折扣方案");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "删除折扣方案");
    RzBitBtn12 = MakeButton(this, "RzBitBtn12", "设置折扣信息");
    RzBitBtn10 = MakeButton(this, "RzBitBtn10", "删除折扣信息");
    RzBitBtn11 = MakeButton(this, "RzBitBtn11", "退出");

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The order of the addTab calls fixes the tab indexes: 0 for levels, 1 for schemes and 2 for
    // the help page hidden below. A tab inserted before them would shift the index given to
    // setTabVisible.
    RzPageControl1->addTab(Page("TabSheet1", RzTreeView1, DBGridEh7,
                                {RzBitBtn1, RzBitBtn2, RzBitBtn6, RzBitBtn4, RzBitBtn9, RzBitBtn3}),
                           QStringLiteral("VIP等级及卡折扣设置"));
    RzPageControl1->addTab(Page("TabSheet3", RzTreeView2, DBGridEh1,
                                {RzBitBtn8, RzBitBtn7, RzBitBtn5, RzBitBtn12, RzBitBtn10, RzBitBtn11}),
                           QStringLiteral("非卡类折扣设置"));
    auto* help = new QWidget;
    help->setObjectName(QStringLiteral("TabSheet2"));
    (new QVBoxLayout(help))->addWidget(new QLabel(QStringLiteral("会员等级决定会员卡结账时的项目折扣与储值比率。"), help));
    RzPageControl1->addTab(help, QStringLiteral("会员管理及刷卡常用的参数设置"));
    RzPageControl1->setTabVisible(2, false);
    (new QVBoxLayout(this))->addWidget(RzPageControl1);

    auto on = [this](QPushButton* b, auto action) { connect(b, &QPushButton::clicked, this, Guard(this, action)); };
    on(RzBitBtn1, [this] { AddHead(VipKind); });
    on(RzBitBtn2, [this] { RenameHead(VipKind); });
    on(RzBitBtn6, [this] { DeleteHead(VipKind); });
    on(RzBitBtn4, [this] { SetEntries(VipKind); });
    on(RzBitBtn9, [this] { DeleteEntry(VipKind); });
    on(RzBitBtn8, [this] { AddHead(SchemeKind); });
    // Schemes are changed in a dialog because they have dates and two check boxes besides the
    // name, while a level is renamed in the tree.
    on(RzBitBtn7, [this] { ChangeScheme(); });
    on(RzBitBtn5, [this] { DeleteHead(SchemeKind); });
    on(RzBitBtn12, [this] { SetEntries(SchemeKind); });
    on(RzBitBtn10, [this] { DeleteEntry(SchemeKind); });
    for (QPushButton* b : {RzBitBtn3, RzBitBtn11}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
    // The lambdas capture kind by value, so each connection keeps its own string after the loop
    // variable is gone.
    for (const QString& kind : {VipKind, SchemeKind}) {
        QTreeWidget* tree = treeOf(kind);
        connect(tree, &QTreeWidget::currentItemChanged, this, Guard(this, [this, kind] { FillGrid(kind); }));
        connect(tree, &QTreeWidget::itemDoubleClicked, this, Guard(this, [this, kind] { SetEntries(kind); }));
        // itemChanged also fires when code sets a node's text, data or flags, not just after
        // typing, so nodeEdited has to tell the two apart by m_loading.
        connect(tree, &QTreeWidget::itemChanged, this,
                Guard(this, [this, kind](QTreeWidgetItem* node, int) { nodeEdited(kind, node); }));
    }
    LoadLevelTree();
    LoadSchemeTree();
    RzPageControl1->setCurrentIndex(0);
}

// A kind other than VipKind falls to the scheme widgets, here and in gridOf.
QTreeWidget* TFhydj::treeOf(const QString& kind) const { return kind == VipKind ? RzTreeView1 : RzTreeView2; }
CatalogueGrid* TFhydj::gridOf(const QString& kind) const { return kind == VipKind ? DBGridEh7 : DBGridEh1; }

// A null node gives an empty code just as the root does, so callers may pass currentItem() without
// a check.
QString TFhydj::CodeOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void TFhydj::LoadLevelTree() { loadTree(VipKind); }
void TFhydj::LoadSchemeTree() { loadTree(SchemeKind); }

// Rebuilds one tree from the service: a root with the heads directly beneath it. The old items are
// deleted, so node pointers taken before the call are invalid after it, and the selection is lost.
void TFhydj::loadTree(const QString& kind)
{
    QTreeWidget* tree = treeOf(kind);
    // The signals are already connected when the trees are first loaded, and setData and setFlags
    // below emit itemChanged. Without this flag each new node would be handled as a rename.
    m_loading = true;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {kind == VipKind ? QStringLiteral("Vip等级分类") : QStringLiteral("折扣方案分类")});
    for (const DiscountHead& head : DiscountSchemeService(m_fdm, m_desk.login).Heads(kind)) {
        auto* node = new QTreeWidgetItem(root, {kind == VipKind ? head.Name : head.TreeText()});
        node->setData(0, Qt::UserRole, head.Code);
        node->setData(0, NameRole, head.Name);
        // Keeps what TreeText adds after the name, so nodeEdited can strip it again. With a name
        // of 4 characters and a tree text of 20, mid(4) leaves the last 16.
        node->setData(0, DatesRole, head.TreeText().mid(head.Name.size()));
        // editItem opens an editor only on an item with this flag. The root does not get it.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    tree->expandAll();
    m_loading = false;
    // No node is current after the rebuild, so the code is empty and the grid shows the entries of
    // every head of the kind.
    FillGrid(kind);
}

void TFhydj::FillGrid(const QString& kind)
{
    WaitCursor hourglass;
    const auto query = DiscountEntryService(m_fdm, m_desk.login).EntriesQuery(kind, CodeOf(treeOf(kind)->currentItem()));
    gridOf(kind)->Load(m_fdm, query.Sql, query.Params);
}

// The dialog gets a reference to this window and reloads the tree itself on each save, so nothing
// has to be reloaded when exec returns.
void TFhydj::AddHead(const QString& kind)
{
    TFhydjxx dialog(m_desk, *this, kind);
    dialog.exec();
}

void TFhydj::RenameHead(const QString& kind)
{
    QTreeWidgetItem* node = treeOf(kind)->currentItem();
    if (!node)
        return InformResult(this, SettingsResult::Refused(kind == VipKind ? QStringLiteral("请选择要修改的Vip等级")
                                                                        : QStringLiteral("请选择要修改折扣方案名称")));
    if (!node->parent()) return InformResult(this, SettingsResult::Refused(BuiltInText));
    // Returns at once, while the user is still typing. The result arrives later through
    // itemChanged in nodeEdited.
    treeOf(kind)->editItem(node);
}

// Takes the text typed into a node, removes the date tail and has the service rename the head. The
// outcome decides whether the tree is reloaded or the old name is put back.
void TFhydj::nodeEdited(const QString& kind, QTreeWidgetItem* node)
{
    if (m_loading || !node->parent()) return;
    const QString held = node->data(0, NameRole).toString();
    QString typed = node->text(0).trimmed();
    // A scheme's node shows its dates behind the name; they are not part of it.
    const QString dates = node->data(0, DatesRole).toString();
    // If the tail is 16 characters and the edited text is 21 and still ends with it, the first 5
    // are left as the name. If the user altered the tail, it no longer matches and the whole text
    // counts as the name.
    if (!dates.isEmpty() && typed.endsWith(dates)) typed = typed.chopped(dates.size()).trimmed();
    // A blank name is refused here without asking the service.
    const SettingsResult renamed =
        typed.isEmpty() ? SettingsResult::Refused(QString()) : DiscountSchemeService(m_fdm, m_desk.login).Rename(CodeOf(node), typed);
    if (!renamed) InformResult(this, renamed);
    // A scheme shows its dates again; a refused name goes back to the one held.
    if (renamed || kind == SchemeKind) return loadTree(kind);
    // Reached only for a refused level name. setText emits itemChanged again, and the flag stops
    // that from starting a second rename with the old name.
    m_loading = true;
    node->setText(0, held);
    m_loading = false;
}

void TFhydj::ChangeScheme()
{
    QTreeWidgetItem* node = RzTreeView2->currentItem();
    if (!node) return InformResult(this, SettingsResult::Refused(QStringLiteral("请选择要修改折扣方案名称")));
    if (!node->parent()) return InformResult(this, SettingsResult::Refused(BuiltInText));
    // A save in the dialog reloads the scheme tree and deletes this node, so node must not be used
    // once exec has run.
    TFhydjxx dialog(m_desk, *this, SchemeKind, CodeOf(node));
    dialog.exec();
}

void TFhydj::DeleteHead(const QString& kind)
{
    QTreeWidgetItem* node = treeOf(kind)->currentItem();
    if (!node) return;
    if (!node->parent()) return InformResult(this, SettingsResult::Refused(BuiltInText));
    if (node->childCount() > 0) return InformResult(this, SettingsResult::Refused(QStringLiteral("请删除当前目录下的分类！")));
    const QString name = node->data(0, NameRole).toString();
    DiscountSchemeService service(m_fdm, m_desk.login);
    // InUse returns the reason against deleting, or an empty string if there is none. It is asked
    // before the confirmation, so the user is not asked to confirm something that would be
    // refused.
    if (const QString refusal = service.InUse(CodeOf(node)); !refusal.isEmpty())
        return InformResult(this, SettingsResult::Refused(refusal));
    if (!Ask(QStringLiteral("真的要删除 ") + name + QStringLiteral(" 吗？"))) return;
    const SettingsResult deleted = service.Delete(CodeOf(node));
    if (!deleted) return InformResult(this, deleted);
    loadTree(kind);
}

void TFhydj::SetEntries(const QString& kind)
{
    QTreeWidgetItem* node = treeOf(kind)->currentItem();
    // The root may be chosen as long as it has heads beneath it. Its empty code then makes the
    // window start on the first head.
    if (!node || treeOf(kind)->topLevelItem(0)->childCount() == 0)
        return InformResult(this, SettingsResult::Refused(kind == VipKind ? QStringLiteral("请在左边选择要设置的Vip等级！")
                                                                        : QStringLiteral("请在左边选择要设置的折扣方案！")));
    TFzkxxsz window(m_desk, kind, CodeOf(node), this);
    // The window leaves this label empty, so the caller has to fill it before exec.
    window.labdj->setText(kind == VipKind ? QStringLiteral("请选择会员等级:") : QStringLiteral("请选择折扣方案:"));
    window.exec();
    // Entries are saved while the window is open, so the grid is refreshed however it was closed.
    FillGrid(kind);
}

void TFhydj::DeleteEntry(const QString& kind)
{
    CatalogueGrid* grid = gridOf(kind);
    if (grid->IsEmpty()) return InformResult(this, SettingsResult::Refused(QStringLiteral("没有可操作的信息！")));
    // Asked only after the empty check, so a row exists whose key can be passed on.
    if (!Ask(QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"))) return;
    const SettingsResult deleted = DiscountEntryService(m_fdm, m_desk.login).DeleteEntry(grid->CurrentKey());
    if (!deleted) TFWxts::ShowTip(deleted.message, this);
    // Runs after a failure too, so the grid shows what is really stored.
    FillGrid(kind);
}

void TFhydj::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(event);
}
