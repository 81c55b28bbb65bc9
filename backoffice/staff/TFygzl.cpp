/*
 * Runs the staff window: a tree of job titles on the left, and a staff grid filled by the selected
 * title or by the search text on the right. Tree items carry their title's code and sign, which
 * the handlers hand to JobTitleService; staff work goes through StaffService and the TFygzlxx
 * dialog. Title names are edited in place, and the tree's change signal saves them. Since that
 * signal also fires when code fills or alters items, m_building must be set around such work.
 */
#include "TFygzl.h"
#include "app/TextLimits.h"
#include "JobTitleService.h"
#include "StaffService.h"
#include "TFygzlxx.h"
#include "catalogue/CatalogueGrid.h"
#include "dialogs/TFWxts.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "dialogs/FormParts.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Data roles on each tree item: the title's code, which is the key for the services, and its sign,
// where 0 marks a title that may not be renamed or deleted.
constexpr int CodeRole = Qt::UserRole;
constexpr int SignRole = Qt::UserRole + 1;
constexpr int ListHeight = 600;
}  // namespace

// Signals are connected before the tree is first built, so BuildTree relies on m_building to keep
// its own item changes from being saved as renames.
TFygzl::TFygzl(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk), m_fdm(desk.fdm)
{
    setObjectName(QStringLiteral("Fygzl"));
    setWindowTitle(QStringLiteral("员工资料设置"));
    // The configured size is used only when Fontcheck is on; 9 points applies when no size is
    // stored.
    if (m_fdm.Ini().readBool(QStringLiteral("Fontcheck"), false)) {
        QFont f = font();
        f.setPointSize(m_fdm.Ini().readInt(QStringLiteral("Font"), 9));
        setFont(f);
    }
    cptree = new QTreeWidget(this);
    LimitEditorsToColumn(cptree, "Zwjb", "kindname");
    cptree->setObjectName(QStringLiteral("cptree"));
    cptree->setHeaderHidden(true);
    cptree->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("增加同级目录"));
    N2 = PopupMenu1->addAction(QStringLiteral("增加子目录"));
    N3 = PopupMenu1->addAction(QStringLiteral("修改当前类别"));
    N4 = PopupMenu1->addAction(QStringLiteral("删除当前类别"));
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N3->setObjectName(QStringLiteral("N3"));
    N4->setObjectName(QStringLiteral("N4"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    using K = CatalogueGrid::Kind;
    struct Field { const char* caption; const char* name; };
    // Each name must be a column of ygzl, since the staff queries select every column and the grid
    // picks by name. The order here is the order on screen.
    static const Field fields[] = {{"工号", "yggh"}, {"姓名", "ygxm"}, {"性别", "ygxb"}, {"出生日期", "ygsr"},
                                   {"联系地址", "lxdz"}, {"学历", "ygxl"}, {"手机", "ygphone"}, {"固定电话", "ygtel"},
                                   {"职务", "ygzw"}, {"当前状态", "dqzt"}, {"备注", "ygbz"}, {"增加人", "zjr"},
                                   {"创建时间", "zjsj"}, {"修改人", "xgr"}, {"修改时间", "xgsj"}};
    QList<CatalogueGrid::Column> columns;
    for (const Field& f : fields)
        columns << CatalogueGrid::Column{QString::fromUtf8(f.caption), QString::fromLatin1(f.name), K::Text};
    // yggh is the grid's key column: CurrentKey() hands it to the change dialog and to Delete, and
    // a reload finds the saved row by it.
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"), columns, QStringLiteral("yggh"), this);
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", "添加");
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", "修改");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "删除");
    RzBitBtn11 = MakeButton(this, "RzBitBtn11", "刷新");
    RzBitBtn10 = MakeButton(this, "RzBitBtn10", "退出");

    auto* right = new QVBoxLayout;
    right->addWidget(RzEdit1);
    right->addWidget(DBGridEh1);
    right->addLayout(ButtonRow({RzBitBtn7, RzBitBtn8, RzBitBtn9, RzBitBtn11, RzBitBtn10}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cptree, 1);
    layout->addLayout(right, 3);

    // The position arrives in the viewport's coordinates, so it is the viewport, not the tree,
    // that maps it to the screen.
    connect(cptree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cptree->viewport()->mapToGlobal(at)); });
    connect(cptree, &QTreeWidget::currentItemChanged, this,
            Guard(this, [this](QTreeWidgetItem* node, QTreeWidgetItem*) {
                // The root has no parent to add a sibling under.
                N1->setEnabled(node && node->parent());
                // While the tree is being filled or a new item selected by code, a change of
                // current item must not reload the staff grid.
                if (!m_building && node) ShowTitle(node);
            }));
    // Saves an edited name. The signal reports any data change of an item, including setData and
    // setFlags calls from code, hence the test of m_building first.
    connect(cptree, &QTreeWidget::itemChanged, this, Guard(this, [this](QTreeWidgetItem* node, int) {
                if (m_building) return;
                // The service checks the right and the sign itself, so an edit of a fixed title is
                // refused there however it was started.
                const SettingsResult renamed =
                    JobTitleService(m_fdm, m_desk.login).Rename(node->data(0, CodeRole).toString(), node->text(0));
                if (!renamed) InformResult(this, renamed);
            }));
    connect(cptree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (node->parent() && node->data(0, SignRole).toInt() != 0) cptree->editItem(node);
    });
    connect(N1, &QAction::triggered, this, Guard(this, [this] { AddTitle(false); }));
    connect(N2, &QAction::triggered, this, Guard(this, [this] { AddTitle(true); }));
    connect(N3, &QAction::triggered, this, [this] { RenameTitle(); });
    connect(N4, &QAction::triggered, this, Guard(this, [this] { DeleteTitle(); }));
    // Every keystroke runs the query again; the refresh button repeats it with the same text.
    connect(RzEdit1, &QLineEdit::textChanged, this, Guard(this, [this] { Search(); }));
    connect(RzBitBtn11, &QPushButton::clicked, this, Guard(this, [this] { Search(); }));
    connect(RzBitBtn7, &QPushButton::clicked, this, Guard(this, [this] { AddStaff(); }));
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { AddStaff(); }));
    connect(RzBitBtn8, &QPushButton::clicked, this, Guard(this, [this] { ChangeStaff(); }));
    connect(RzBitBtn9, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn9Click(); }));
    connect(RzBitBtn10, &QPushButton::clicked, this, &QDialog::reject);

    BuildTree();
    // Fills the grid for the first time, through the search box that is still empty.
    Search();
    // Fifteen columns of staff data: the list takes the screen's width and room for a page of staff.
    SpanScreenWidth(this, ListHeight);
}

// Clearing deletes all items, so item pointers held from before are no longer valid. The root is
// no row of Zwjb but is made here, with sign 0 so that it counts as fixed.
void TFygzl::BuildTree()
{
    m_building = true;
    cptree->clear();
    auto* root = new QTreeWidgetItem(cptree, {QStringLiteral("员工职务级别")});
    root->setData(0, CodeRole, JobTitleService::Root);
    root->setData(0, SignRole, 0);
    addChildren(root);
    cptree->expandAll();
    m_building = false;
}

// Adds the titles below a node depth first, with one query for each node. The code must be set on
// a child before the recursion, which reads it to find the next level.
void TFygzl::addChildren(QTreeWidgetItem* node)
{
    for (const JobTitle& t : JobTitleService(m_fdm, m_desk.login).Children(node->data(0, CodeRole).toString())) {
        auto* child = new QTreeWidgetItem(node, {t.Name});
        child->setData(0, CodeRole, t.Code);
        child->setData(0, SignRole, t.Sign);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
        addChildren(child);
    }
}

// Empty when nothing is selected.
QString TFygzl::currentCode() const
{
    return cptree->currentItem() ? cptree->currentItem()->data(0, CodeRole).toString() : QString();
}

// Searches all staff, whatever title is selected. ShowTitle in turn ignores the search text, so
// the grid shows whichever of the two ran last.
void TFygzl::Search()
{
    DBGridEh1->Load(StaffService(m_fdm, m_desk.login).Search(RzEdit1->text()));
}

void TFygzl::ShowTitle(QTreeWidgetItem* node)
{
    const QString code = node->data(0, CodeRole).toString();
    // The root lists everyone without a title filter, so staff whose ygzw does not contain the
    // root's code appear too.
    if (code == JobTitleService::Root)
        return DBGridEh1->Load(StaffService(m_fdm, m_desk.login).All());
    DBGridEh1->Load(StaffService(m_fdm, m_desk.login).WithTitle(code));
}

// Loads the whole list rather than the last search or title, because the saved row might not match
// those; the number then places the cursor on it.
void TFygzl::ReloadAfterSave(const QString& number)
{
    DBGridEh1->Load(StaffService(m_fdm, m_desk.login).All(), number);
}

void TFygzl::AddStaff()
{
    // Staff need a title, so the dialog is not opened while there is none to choose.
    if (const SettingsResult may = StaffService(m_fdm, m_desk.login).MayAdd(); !may) return TFWxts::ShowTip(may.message, this);
    TFygzlxx dialog(m_desk, QString(), this);
    // Connected before exec(), which returns only when the dialog closes, so a save updates the
    // grid behind it at once.
    connect(&dialog, &TFygzlxx::Saved, this, Guard(this, [this](const QString& n) { ReloadAfterSave(n); }));
    dialog.exec();
}

void TFygzl::ChangeStaff()
{
    if (DBGridEh1->IsEmpty()) return TFWxts::ShowTip(QStringLiteral("没有可操作的信息！"), this);
    // Passes the selected row's number, where AddStaff passes an empty one.
    TFygzlxx dialog(m_desk, DBGridEh1->CurrentKey(), this);
    connect(&dialog, &TFygzlxx::Saved, this, Guard(this, [this](const QString& n) { ReloadAfterSave(n); }));
    dialog.exec();
}

// Asks before deleting, as older consumption records may still name the staff member. The service
// can refuse even after a yes, when an unsettled line uses the number; the grid is then left as it
// is.
void TFygzl::RzBitBtn9Click()
{
    if (DBGridEh1->IsEmpty()) return TFWxts::ShowTip(QStringLiteral("没有可操作的信息！"), this);
    if (!Ask(QStringLiteral("此操作将会造成户历史消费单子的不完整性，如果该员工资料录入单据时使用过，我们建议保留该信息或"
                            "通过修改停用来修该信息，真的继续吗？")))
        return;
    const SettingsResult deleted = StaffService(m_fdm, m_desk.login).Delete(DBGridEh1->CurrentKey());
    if (!deleted) return TFWxts::ShowTip(deleted.message, this);
    DBGridEh1->Load(StaffService(m_fdm, m_desk.login).All());
}

// Stores the title first and touches the tree only on success, so a refusal leaves both unchanged.
// The new item then opens for editing under its default name.
void TFygzl::AddTitle(bool child)
{
    QTreeWidgetItem* node = cptree->currentItem();
    if (!node) return;
    if (!child && !node->parent()) return;  // the root has no siblings
    JobTitleService titles(m_fdm, m_desk.login);
    QString code;
    const SettingsResult added = child ? titles.AddChild(currentCode(), &code) : titles.AddSibling(currentCode(), &code);
    if (!added) return TFWxts::ShowTip(added.message, this);
    // Creating, marking and selecting the item would otherwise count as a rename and reload the
    // staff grid.
    m_building = true;
    QTreeWidgetItem* parent = child ? node : node->parent();
    // The same name the service has just stored, so tree and database agree even if the operator
    // leaves the edit without typing.
    auto* item = new QTreeWidgetItem(parent, {QStringLiteral("职务类别")});
    item->setData(0, CodeRole, code);
    item->setData(0, SignRole, 1);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->setExpanded(true);
    cptree->setCurrentItem(item);
    // Must come before editItem(), or the name typed next would be ignored by the change handler
    // and never saved.
    m_building = false;
    cptree->editItem(item);
}

void TFygzl::RenameTitle()
{
    QTreeWidgetItem* node = cptree->currentItem();
    if (!node) return;
    if (!node->parent() || node->data(0, SignRole).toInt() == 0)
        return TFWxts::ShowTip(QStringLiteral("系统默认的目录不能被修改！"), this);
    // Only opens the editor; the save happens in the itemChanged handler once the edit alters the
    // text.
    cptree->editItem(node);
}

void TFygzl::DeleteTitle()
{
    QTreeWidgetItem* node = cptree->currentItem();
    if (!node) return;
    if (!node->parent() || node->data(0, SignRole).toInt() == 0)
        return TFWxts::ShowTip(QStringLiteral("系统默认的目录不能被删除！"), this);
    // Spares the operator a question that could only end in a refusal. The service repeats the
    // test on the database, since another station may have added titles this tree does not show.
    if (node->childCount() > 0) return TFWxts::ShowTip(QStringLiteral("请删除当前目录下的分类！"), this);
    if (!Ask(QStringLiteral("真的要删除 %1 吗？").arg(node->text(0)))) return;
    const SettingsResult deleted = JobTitleService(m_fdm, m_desk.login).Delete(currentCode());
    if (!deleted) return TFWxts::ShowTip(deleted.message, this);
    // Deleting a QTreeWidgetItem also takes it out of its parent, so the tree needs no rebuild.
    // This comes last because the item must stay when the service refuses.
    delete node;
}
