/*
 * Runs a dialog that pairs a tree of item categories with a grid of the items in the selected
 * branch. Each tree node has its category record in m_records, keyed by node pointer, so nodes and
 * map entries have to be added and removed together. A change of selection re-evaluates the
 * category buttons and reloads the grid through RefreshItemList, which the search field and the
 * filter box also use. Database changes go through ItemService, CategoryService and the item
 * dialogs; afterwards the tree is patched in place, while the grid is queried again. m_loading
 * keeps the tree's own signals from being taken for user actions while code alters nodes.
 */
#include "TFxfxmsz.h"
#include "app/TextLimits.h"
#include "CatalogueGrid.h"
#include "CatalogueText.h"
#include "FormSupport.h"
#include "ItemForms.h"
#include "ItemService.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "login/SystemLog.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString IniKey = QStringLiteral("BXSTZXM");
}

// The build order matters: the menu, the layout and the connections all use widgets that the
// earlier steps create. The four item buttons get their state here once, from the right xmsz,
// whereas the category buttons are set again at each change of selection.
TFxfxmsz::TFxfxmsz(TFdm& fdm, LoginState& login, QWidget* parent) : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(QStringLiteral("Fxfxmsz"));
    setWindowTitle(QStringLiteral("消费项目设置"));
    setWindowState(Qt::WindowMaximized);
    buildCategoryTree();
    buildItemList();
    buildButtons();
    buildCategoryMenu();
    layOut();
    connectControls();
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}) b->setEnabled(m_login.OperatorRights.xmsz);
    // The tree stays empty until showEvent, so there is no current node yet and this first list is
    // requested with an empty category.
    RefreshItemList();
}

void TFxfxmsz::buildCategoryTree()
{
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    // With the built-in triggers off, a name editor opens through the editItem calls below, which
    // come after the checks on depth and buttons. Enabling a trigger here would let the user start
    // editing the root or a top category directly.
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LimitEditorsToColumn(RzTreeView1, "xmlb", "kindname");
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TFxfxmsz::buildItemList()
{
    using Col = CatalogueGrid::Column;
    using Kind = CatalogueGrid::Kind;
    DBGridEh1 = new CatalogueGrid(
        QStringLiteral("DBGridEh1"),
        {Col{QStringLiteral("编码"), QStringLiteral("Xmbm")}, Col{QStringLiteral("项目名称"), QStringLiteral("xmmc")},
         Col{QStringLiteral("计量单位"), QStringLiteral("Xmdw")},
         Col{QStringLiteral("销售价"), QStringLiteral("xmxsj"), Kind::Money},
         Col{QStringLiteral("进货价"), QStringLiteral("xmjhj"), Kind::Money},
         Col{QStringLiteral("成本价"), QStringLiteral("xmcbj"), Kind::Money},
         Col{QStringLiteral("项目类别"), QStringLiteral("kindname")},
         Col{QStringLiteral("最低消费"), QStringLiteral("xmzdxf"), Kind::Flag},
         Col{QStringLiteral("停止销售"), QStringLiteral("xmStop"), Kind::Flag},
         Col{QStringLiteral("赠送"), QStringLiteral("xmzs"), Kind::Flag},
         Col{QStringLiteral("前台销售"), QStringLiteral("xmxs"), Kind::Flag},
         Col{QStringLiteral("时价项目"), QStringLiteral("xmsjsp"), Kind::Flag},
         Col{QStringLiteral("期初库存"), QStringLiteral("xmkc"), Kind::Number}},
        QStringLiteral("Xmbm"), this);
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzCheckBox1 = NamedBox(this, QStringLiteral("RzCheckBox1"), QStringLiteral("不显示停止的项目"));
    // The stored choice is set before the signals are connected and before the constructor's first
    // RefreshItemList, which reads this box.
    RzCheckBox1->setChecked(m_fdm.Ini().readBool(IniKey, false, IniKey));
    labkind = new QLabel(QStringLiteral("所有类别"), this);
    labkind->setObjectName(QStringLiteral("labkind"));
    labhelp = new QLabel(QStringLiteral("库存项目及其子类管理那些有库存的商品；服务项目及其子类管理的无库存项目；\n如若要项目管理库存，"
                                        "只需把它所在的类型调整为库存项目或其子类别即可；反之为服务项目。"),
                         this);
    labhelp->setWordWrap(true);
}

void TFxfxmsz::buildButtons()
{
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加项目");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "修改项目");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "删除项目");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "套票设置");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "新增同级分类");
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", "修改当前类名");
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "新增子类别");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "删除当前类别");
}

// The tree's context menu: the four category commands, each shown while its button is enabled.
void TFxfxmsz::buildCategoryMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const auto& [caption, button] : {std::pair{"增加同级类别", RzBitBtn5}, std::pair{"增加子类别", RzBitBtn7},
                                          std::pair{"修改当前类别", RzBitBtn6}, std::pair{"删除当前类别", RzBitBtn8}}) {
        QAction* action = PopupMenu1->addAction(QString::fromUtf8(caption));
        // Going through the button's click() gives the menu the same handler and the same enabled
        // check, because a disabled QPushButton ignores click().
        connect(action, &QAction::triggered, button, &QPushButton::click);
        // Visibility is worked out at each opening, since the buttons change with the selection.
        // The init-capture b = button copies the structured binding, which a C++17 lambda cannot
        // capture by name.
        connect(PopupMenu1, &QMenu::aboutToShow, action, [action, b = button] { action->setVisible(b->isEnabled()); });
    }
}

void TFxfxmsz::layOut()
{
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(RzTreeView1);
    auto* categoryButtons = new QGridLayout;
    categoryButtons->addWidget(RzBitBtn5, 0, 0);
    categoryButtons->addWidget(RzBitBtn6, 0, 1);
    categoryButtons->addWidget(RzBitBtn7, 1, 0);
    categoryButtons->addWidget(RzBitBtn8, 1, 1);
    leftLayout->addLayout(categoryButtons);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索位置："), right));
    search->addWidget(labkind);
    search->addWidget(RzEdit1, 1);
    search->addWidget(RzCheckBox1);
    rightLayout->addLayout(search);
    rightLayout->addWidget(labhelp);
    rightLayout->addWidget(DBGridEh1, 1);
    rightLayout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4}));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    (new QVBoxLayout(this))->addWidget(splitter);
}

void TFxfxmsz::connectControls()
{
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn2Click(); }));
    // Activating a row calls the handler directly and so bypasses the disabled button; without the
    // isEnabled test an operator lacking the right could open the edit dialog this way.
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] {
                if (RzBitBtn2->isEnabled()) RzBitBtn2Click();
            }));
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn3Click(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn4Click(); }));
    connect(RzBitBtn5, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn5Click(); }));
    connect(RzBitBtn6, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn6Click(); }));
    connect(RzBitBtn7, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn7Click(); }));
    connect(RzBitBtn8, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn8Click(); }));
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, Guard(this, [this] { SelectionChanged(); }));
    connect(RzTreeView1, &QTreeWidget::itemChanged, this, Guard(this, [this](QTreeWidgetItem* node, int) { NodeRenamed(node); }));
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        // The root has depth 0 and the top categories depth 1, so a double click starts renaming
        // from depth 2 downwards, and only while the rename button is enabled.
        if (Depth(node) > 1 && RzBitBtn6->isEnabled()) RzTreeView1->editItem(node);
    });
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(RzTreeView1->viewport()->mapToGlobal(at)); });
    connect(RzEdit1, &QLineEdit::textChanged, this, Guard(this, [this] { RefreshItemList(); }));
    // clicked, unlike toggled, is not emitted by setChecked, so setting the box from code does not
    // write the ini file. The flush stores the choice at once instead of waiting for a later
    // write.
    connect(RzCheckBox1, &QCheckBox::clicked, this, Guard(this, [this](bool on) {
                m_fdm.Ini().writeBool(IniKey, on, IniKey);
                m_fdm.Ini().flush();
                RefreshItemList();
            }));
}

void TFxfxmsz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading then would drop the selection and write another log line.
    if (event->spontaneous()) return;
    // Guard returns a callable, which the trailing parentheses run at once. An exception from
    // LoadTree skips the log line after it.
    Guard(this, [this] {
        LoadTree();
        WriteSystemLog(m_fdm, m_login.OperatorCode, QStringLiteral("打开项目设置窗口"), QStringLiteral("DK"));
    })();
}

// A null parent makes a top-level node. The callers set m_loading beforehand, and the record is
// inserted last, so an itemChanged signal raised while the node is being filled finds no record in
// NodeRenamed and is ignored.
QTreeWidgetItem* TFxfxmsz::AddNode(QTreeWidgetItem* parent, const Tcpfl& record, int icon)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(RzTreeView1);
    node->setText(0, record.kindname);
    node->setData(0, Qt::UserRole, icon);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_records.insert(node, record);
    return node;
}

// Clearing the tree deletes its nodes, so m_records must be emptied with it or its keys would
// point to freed memory. The flag holds off SelectionChanged and NodeRenamed while the nodes are
// being rebuilt.
void TFxfxmsz::LoadTree()
{
    m_loading = true;
    RzTreeView1->clear();
    m_records.clear();
    QTreeWidgetItem* root = AddNode(nullptr, Tcpfl::Root(), 0);
    LoadCategoryNodes(root, Tcpfl::TopParent());
    RzTreeView1->expandAll();
    m_loading = false;
    RzTreeView1->setCurrentItem(nullptr);
    // Setting a null current item emits nothing when there was none before, so this call is what
    // updates the buttons, the label and the grid in that case.
    SelectionChanged();
}

// Works depth first with one query per node: a row with code X becomes a node, then the rows whose
// Parent is X are loaded beneath it. A category without children gets an empty result, which ends
// that branch.
void TFxfxmsz::LoadCategoryNodes(QTreeWidgetItem* parent, const QString& parentCode)
{
    QSqlQuery rows = m_fdm.Run(
        QStringLiteral("SELECT kinid, kindname, sign, Remark, leve, SRemark, Parent FROM xmlb WHERE Parent = ? ORDER BY id"),
        {parentCode});
    while (rows.next()) {
        const Tcpfl record{rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(), rows.value(2).toInt(),
                           rows.value(3).toString().trimmed(), rows.value(4).toInt(), rows.value(5).toString().trimmed(),
                           rows.value(6).toString().trimmed()};
        // Both conditions must hold: a row with sign 0 and SRemark "XYLKCXM" gets icon number 3,
        // but the same SRemark with sign 1 gets 1. The number does not protect the node; the
        // rename and delete handlers go by depth.
        const bool builtIn = record.sign == 0 && (record.SRemark == u"XYLKCXM" || record.SRemark == u"XYLFWXM");
        QTreeWidgetItem* node = AddNode(parent, record, builtIn ? 3 : 1);
        LoadCategoryNodes(node, record.kinid);
    }
}

// An unknown or null node yields a default-constructed record, not an error, so callers check the
// node first.
Tcpfl TFxfxmsz::Record(QTreeWidgetItem* node) const { return m_records.value(node); }

// Counts the parents, so a grandchild of the root has depth 2. Null gives 0, the same as the root;
// callers that must tell the two apart test the pointer as well.
int TFxfxmsz::Depth(QTreeWidgetItem* node)
{
    if (!node) return 0;
    int depth = 0;
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Scans the records one by one, because the map is keyed by node and not by code; gives null when
// no record has the code.
QTreeWidgetItem* TFxfxmsz::NodeOf(const QString& code) const
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (it.value().kinid == code) return it.key();
    return nullptr;
}

void TFxfxmsz::SelectionChanged()
{
    if (m_loading) return;
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // No selection and the root both arrive here as depth 0 and so get the same button states;
    // only the label tells them apart.
    const CategoryOperations ops = CategoryOperations::For(Depth(node), m_login.OperatorRights);
    RzBitBtn5->setEnabled(ops.AddSibling);
    RzBitBtn6->setEnabled(ops.Rename);
    RzBitBtn7->setEnabled(ops.AddChild);
    RzBitBtn8->setEnabled(ops.Remove);
    labkind->setText(node ? node->text(0) : QStringLiteral("所有类别"));
    RefreshItemList();
}

void TFxfxmsz::RefreshItemList(const QString& locate)
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // The root and an empty selection both pass an empty category; any deeper node passes its own
    // code.
    const QString category = node && Depth(node) > 0 ? Record(node).kinid : QString();
    SqlParams params;
    // ListSql fills params to match the SQL it returns, so the two have to be handed to Load as a
    // pair.
    const QString sql = ItemService::ListSql(m_fdm.Dialect(), RzEdit1->text(), category, RzCheckBox1->isChecked(), params);
    // Without a code to locate, the current key is read before Load replaces the rows, so the
    // cursor can stay on the same item while the user types a search or toggles the filter.
    DBGridEh1->Load(m_fdm, sql + QStringLiteral(" ORDER BY Xmbm"), params,
                    locate.isEmpty() ? DBGridEh1->CurrentKey() : locate);
}

// A category with subcategories offers its first direct child, without descending further; one
// without offers itself. With A holding B and C, selecting A gives B and selecting C gives C. The
// root or no selection gives an empty code.
QString TFxfxmsz::PreselectedCategory() const
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node || Depth(node) == 0) return QString();
    if (node->childCount() > 0) return Record(node->child(0)).kinid;
    return Record(node).kinid;
}

void TFxfxmsz::RzBitBtn1Click()
{
    Tfxfxmxx dialog(m_fdm, m_login, QString(), PreselectedCategory(), this);
    dialog.exec();
    RefreshItemList(dialog.SavedCode);
}

void TFxfxmsz::RzBitBtn4Click()
{
    TFtpxmsz dialog(m_fdm, m_login, QString(), PreselectedCategory(), this);
    dialog.exec();
    RefreshItemList(dialog.SavedCode);
}

void TFxfxmsz::RzBitBtn2Click()
{
    if (DBGridEh1->IsEmpty()) return Inform(this, SettingsResult::Refused(CatalogueText::NoRow));
    const QString code = DBGridEh1->CurrentKey();
    // A nonzero XfTp sends the row to the dialog that RzBitBtn4Click also uses, any other row to
    // the plain item dialog. The code was copied beforehand, so the list returns to this item
    // however the dialog ends.
    if (DBGridEh1->CurrentValue(QStringLiteral("XfTp")).toInt() != 0) {
        TFtpxmsz dialog(m_fdm, m_login, code, QString(), this);
        dialog.exec();
    } else {
        Tfxfxmxx dialog(m_fdm, m_login, code, QString(), this);
        dialog.exec();
    }
    RefreshItemList(code);
}

void TFxfxmsz::RzBitBtn3Click()
{
    if (DBGridEh1->IsEmpty()) return Inform(this, SettingsResult::Refused(CatalogueText::NoRow));
    ItemService items(m_fdm, m_login);
    const QString code = DBGridEh1->CurrentKey();
    // The check comes before the question, so the user is not asked to confirm a deletion that
    // would be refused anyway.
    const SettingsResult check = items.CheckDelete(code);
    if (!check) return Inform(this, check);
    if (!Ask(QStringLiteral("删除此项目可能会造成部分数据的丢失,系统建议停用该项目,真的要删除吗？"))) return;
    const SettingsResult deleted = items.Delete(code);
    // A refusal without error text is shown as it stands; when error is filled, a general failure
    // message takes its place.
    if (!deleted) Inform(this, deleted.error.isEmpty() ? deleted : SettingsResult::Refused(QStringLiteral("删除操作失败！")));
    RefreshItemList();
}

void TFxfxmsz::RzBitBtn5Click()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Top categories are excluded too, as a sibling of a depth 1 node would be a new top category.
    if (!node || Depth(node) < 2) return;
    Tcpfl added;
    const SettingsResult result = CategoryService(m_fdm, m_login).AddSibling(Record(node), added);
    if (!result) return Inform(this, result);
    m_loading = true;
    QTreeWidgetItem* fresh = AddNode(node->parent(), added, 1);
    node->setExpanded(true);
    m_loading = false;
    // The node becomes current only after m_loading is off, so that SelectionChanged runs for it.
    // The editor then opens on the name the service gave, and the typed name arrives in
    // NodeRenamed as a separate change.
    RzTreeView1->setCurrentItem(fresh);
    RzTreeView1->editItem(fresh);
}

void TFxfxmsz::RzBitBtn7Click()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Depth 1 is allowed here, unlike for a sibling: the child lands at depth 2, the first level
    // that may be renamed or deleted.
    if (!node || Depth(node) < 1) return;
    Tcpfl added;
    const SettingsResult result = CategoryService(m_fdm, m_login).AddChild(Record(node), added);
    if (!result) return Inform(this, result);
    m_loading = true;
    QTreeWidgetItem* fresh = AddNode(node, added, 1);
    node->setExpanded(true);
    m_loading = false;
    RzTreeView1->setCurrentItem(fresh);
    RzTreeView1->editItem(fresh);
}

void TFxfxmsz::RzBitBtn6Click()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // No selection also ends here, since Depth gives 0 for null.
    if (Depth(node) <= 1) return Inform(this, SettingsResult::Refused(QStringLiteral("系统默认不允许修改或删除！")));
    RzTreeView1->editItem(node);
}

// Receives every itemChanged signal, not just finished edits, so it leaves early during loading
// and when the text equals the stored name. With "Beer" stored, typing " Beer 2 " passes "Beer 2"
// to Rename, while typing only spaces is refused with an empty message and "Beer" silently
// returns.
void TFxfxmsz::NodeRenamed(QTreeWidgetItem* node)
{
    if (m_loading || !m_records.contains(node)) return;
    // A reference, so that kindname below is read from the map's entry after Rename and not from
    // an earlier copy.
    Tcpfl& record = m_records[node];
    if (node->text(0) == record.kindname) return;
    const QString typed = node->text(0).trimmed();
    SettingsResult result = Depth(node) > 1 && !typed.isEmpty()
                                 ? CategoryService(m_fdm, m_login).Rename(record, typed)
                                 : SettingsResult::Refused(QString());
    // Resetting the text emits itemChanged again; the flag stops this method from re-entering
    // itself.
    m_loading = true;
    node->setText(0, record.kindname);  // the stored name, old or new
    m_loading = false;
    if (!result && !result.message.isEmpty()) Inform(this, result);
    if (result && node == RzTreeView1->currentItem()) labkind->setText(record.kindname);
}

void TFxfxmsz::RzBitBtn8Click()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) return;
    CategoryService categories(m_fdm, m_login);
    // A copy, because the map entry is removed further down.
    const Tcpfl record = Record(node);
    if (Depth(node) <= 1) return Inform(this, SettingsResult::Refused(QStringLiteral("系统默认不允许修改或删除！")));
    const SettingsResult check = categories.CheckDelete(record);
    if (!check) return Inform(this, check);
    if (!Ask(QStringLiteral("真的要删除 ") + record.kindname + QStringLiteral(" 吗？"))) return;
    const SettingsResult deleted = categories.Delete(record);
    if (!deleted) return Inform(this, deleted);
    // The map is keyed by address, and a node created later could be allocated at the same one, so
    // the entry has to go with the node.
    m_records.remove(node);
    delete node;
    // Deleting the node may or may not move the current item and emit a signal; the explicit call
    // brings buttons, label and grid up to date either way.
    SelectionChanged();
}
