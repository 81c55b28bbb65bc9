/*
 * Shows the address tree, lets the operator add, rename and delete nodes, and hands back one
 * chosen address. BuildTree loads the tree recursively from AddressService, and every item carries
 * its address code, by which later calls name the address. Edits are sent to the service node by
 * node without a reload, so each change of a widget item must be paired with its service call.
 * While the code itself alters items, m_building mutes the itemChanged handler, which would
 * otherwise save a rename. A pick ends in login.PickedAddress and accept().
 */
#include "TFdzlbxz.h"
#include "app/TextLimits.h"
#include "AddressService.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the address code apart from the visible text, so editing the text leaves the key
// untouched.
constexpr int CodeRole = Qt::UserRole;
const QString PickText = QStringLiteral("请在下面选择要添加的地址！");
}  // namespace

TFdzlbxz::TFdzlbxz(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fdzlbxz"));
    setWindowTitle(QStringLiteral("地址列表选择"));
    RzTreeView1 = new QTreeWidget(this);
    LimitEditorsToColumn(RzTreeView1, "PP_Addres", "pp_mc");
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("选择确定的同时不再进行提示"));
    RzCheckBox1->setChecked(m_fdm.Ini().readBool(QStringLiteral("dzlbxz"), false));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "增加同级地址");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "增子目录");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "修改");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "删除");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "选择");
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("增加同级地址"));
    N2 = PopupMenu1->addAction(QStringLiteral("增加子目录"));
    N3 = PopupMenu1->addAction(QStringLiteral("修改当前地址"));
    N4 = PopupMenu1->addAction(QStringLiteral("删除当前地址"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("提示:鼠标双击下面的地址即可确定并选择"), this));
    layout->addWidget(RzTreeView1);
    layout->addWidget(RzCheckBox1);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5}));

    // clicked fires for the operator's own action and not for setChecked, so restoring the stored
    // state above writes nothing back.
    connect(RzCheckBox1, &QCheckBox::clicked, this,
            [this](bool on) { m_fdm.Ini().writeBool(QStringLiteral("dzlbxz"), on); });
    // The menu entries are brought in line with the current item before the menu opens. The
    // position arrives in viewport coordinates, hence the mapping through viewport().
    connect(RzTreeView1, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateButtons();
        PopupMenu1->popup(RzTreeView1->viewport()->mapToGlobal(at));
    });
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, Guard(this, [this] { RzBitBtn5Click(); }));
    // Finishing an inline edit ends here, and this is where a new name is saved. The signal also
    // fires when code or flags of an attached item change, which is why m_building is tested
    // first. A successful rename stays silent.
    connect(RzTreeView1, &QTreeWidget::itemChanged, this, Guard(this, [this](QTreeWidgetItem* node, int) {
                if (m_building) return;
                const SettingsResult renamed = AddressService(m_fdm, m_desk.login).Rename(node->data(0, CodeRole).toString(), node->text(0));
                if (!renamed) InformResult(this, renamed);
            }));
    auto addSibling = Guard(this, [this] { AddNode(false); });
    auto addChild = Guard(this, [this] { AddNode(true); });
    // Needs no Guard like its neighbours: it only opens the editor, and the database call follows
    // in the itemChanged handler.
    auto rename = [this] { RenameNode(); };
    auto remove = Guard(this, [this] { DeleteNode(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, addSibling);
    connect(N1, &QAction::triggered, this, addSibling);
    connect(RzBitBtn2, &QPushButton::clicked, this, addChild);
    connect(N2, &QAction::triggered, this, addChild);
    connect(RzBitBtn3, &QPushButton::clicked, this, rename);
    connect(N3, &QAction::triggered, this, rename);
    connect(RzBitBtn4, &QPushButton::clicked, this, remove);
    connect(N4, &QAction::triggered, this, remove);
    connect(RzBitBtn5, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn5Click(); }));

    BuildTree();
    // Called directly because filling the tree need not make an item current, and then no signal
    // would set the buttons.
    UpdateButtons();
}

void TFdzlbxz::BuildTree()
{
    m_building = true;
    RzTreeView1->clear();
    // The only top-level item. The other methods recognise it by its missing parent(), and without
    // ItemIsEditable it cannot be renamed in place.
    auto* root = new QTreeWidgetItem(RzTreeView1, {QStringLiteral("请选择以下地址列表")});
    root->setData(0, CodeRole, AddressService::Root);
    addChildren(root);
    RzTreeView1->expandAll();
    m_building = false;
}

// Asks the service once per node and goes depth first; a branch ends where Children returns
// nothing, so the codes must form a tree without loops.
void TFdzlbxz::addChildren(QTreeWidgetItem* node)
{
    for (const AddressNode& a : AddressService(m_fdm, m_desk.login).Children(node->data(0, CodeRole).toString())) {
        auto* child = new QTreeWidgetItem(node, {a.Name});
        child->setData(0, CodeRole, a.Code);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
        addChildren(child);
    }
}

// With the root current, only adding a child is enabled; with a node below it, everything is; with
// no current item, nothing is.
void TFdzlbxz::UpdateButtons()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    const bool below = node && node->parent();
    for (QPushButton* b : {RzBitBtn1, RzBitBtn3, RzBitBtn4, RzBitBtn5}) b->setEnabled(below);
    for (QAction* a : {N1, N3, N4}) a->setEnabled(below);
    RzBitBtn2->setEnabled(node != nullptr);
    N2->setEnabled(node != nullptr);
}

// The service stores the address first and returns its code in added; the tree item is created
// only after that succeeded.
void TFdzlbxz::AddNode(bool child)
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // The root can take children but no sibling, since a sibling would have no parent to hang
    // under.
    if (!node || (!child && !node->parent())) return TFWxts::ShowTip(PickText, this);
    AddressService addresses(m_fdm, m_desk.login);
    const QString code = node->data(0, CodeRole).toString();
    QString added;
    const SettingsResult result = child ? addresses.AddChild(code, &added) : addresses.AddSibling(code, &added);
    if (!result) return TFWxts::ShowTip(result.message, this);
    // The item is already attached when its code and flags are set, so each of these calls would
    // fire itemChanged and send a rename.
    m_building = true;
    QTreeWidgetItem* parent = child ? node : node->parent();
    auto* item = new QTreeWidgetItem(parent, {QStringLiteral("新地址")});
    item->setData(0, CodeRole, added);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->setExpanded(true);
    RzTreeView1->setCurrentItem(item);
    m_building = false;
    // Must come after m_building is cleared, or the name typed into the editor would be dropped
    // instead of saved.
    RzTreeView1->editItem(item);
}

void TFdzlbxz::RenameNode()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) return TFWxts::ShowTip(PickText, this);
    if (!node->parent()) return TFWxts::ShowTip(QStringLiteral("系统默认的目录不能被修改！"), this);
    RzTreeView1->editItem(node);
}

void TFdzlbxz::DeleteNode()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) return TFWxts::ShowTip(PickText, this);
    if (!node->parent()) return TFWxts::ShowTip(QStringLiteral("系统默认的目录不能被删除！"), this);
    // Only this node's code goes to Delete, so a node with children has to be emptied first.
    if (node->childCount() > 0) return TFWxts::ShowTip(QStringLiteral("请删除当前目录下的分类！"), this);
    if (!Ask(QStringLiteral("真的要删除 %1 吗？").arg(node->text(0)))) return;
    const SettingsResult deleted = AddressService(m_fdm, m_desk.login).Delete(node->data(0, CodeRole).toString());
    if (!deleted) return TFWxts::ShowTip(deleted.message, this);
    // Deleting the item also takes it out of the tree; this waits for the service's success so
    // that a refused address stays visible.
    delete node;
}

void TFdzlbxz::RzBitBtn5Click()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Double-clicks arrive here as well, past the disabled button, so the root must be turned away
    // again.
    if (!node || !node->parent()) return TFWxts::ShowTip(PickText, this);
    const QString address = AddressService(m_fdm, m_desk.login).PickedAddress(node->data(0, CodeRole).toString());
    if (!RzCheckBox1->isChecked() && !Ask(QStringLiteral("你确认要添加该地址 %1 吗？").arg(address))) return;
    // Set before accept(), so the result is in place when exec() returns to the caller.
    m_desk.login.PickedAddress = address;
    accept();
}
