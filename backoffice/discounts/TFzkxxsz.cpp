/*
 * Edits the entries of a level or scheme against a tree of categories and items. The head chosen
 * in the combo box and the node chosen in the tree together decide which entries the grid shows,
 * and a change of either runs OpenDiscountEntries again. Setting a discount opens TFzkxx for the
 * chosen node, while removal works on the current grid row or on the whole chosen target. m_codes
 * runs parallel to the combo box, so the two must be filled in the same order.
 */
#include "TFzkxxsz.h"
#include "DiscountSchemeService.h"
#include "TFzkxx.h"
#include "app/WaitCursor.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// True for a category node and false for an item. Both keep their code in Qt::UserRole, so this
// flag is what tells them apart.
constexpr int CategoryRole = Qt::UserRole + 1;
const QString ChooseNodeText = QStringLiteral("请在左边选择要设置的项目或类别！");
const QString NothingToDeleteText = QStringLiteral("没有可删除的信息！");
}  // namespace

// Fills the tree and the combo box, selects the given head and loads the grid before connecting
// any signal. labdj is left empty for the caller to set.
TFzkxxsz::TFzkxxsz(const BackOfficeDesk& desk, const QString& kind, const QString& head, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm), m_kind(kind)
{
    setObjectName(QStringLiteral("Fzkxxsz"));
    setWindowTitle(QStringLiteral("VIP等级信息设置"));
    using K = CatalogueGrid::Kind;
    cptree = new QTreeWidget(this);
    cptree->setObjectName(QStringLiteral("cptree"));
    cptree->setHeaderHidden(true);
    cptree->setToolTip(QStringLiteral("查看更多功能请选择鼠标右键"));
    labdj = new QLabel(this);
    labdj->setObjectName(QStringLiteral("labdj"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "设置折扣");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "移除右边");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "全部删除");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "关闭");
    DBGridEh7 = new CatalogueGrid(QStringLiteral("DBGridEh7"),
                                  {{QStringLiteral("zkmxcode"), QStringLiteral("zkmxcode"), K::Text, true},
                                   {QStringLiteral("编码"), QStringLiteral("Xmbm")},
                                   {QStringLiteral("项目名称"), QStringLiteral("xmmc")},
                                   {QStringLiteral("折前价"), QStringLiteral("xmxsj"), K::Money},
                                   {QStringLiteral("项目类别"), QStringLiteral("kindname")},
                                   {QStringLiteral("折扣比率"), QStringLiteral("xmbl"), K::Number},
                                   {QStringLiteral("会员价"), QStringLiteral("xmhyj"), K::Money},
                                   {QStringLiteral("状态"), QStringLiteral("xmdzzt")}},
                                  QStringLiteral("zkmxcode"), this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(labdj);
    choice->addWidget(RzComboBox1, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(choice);
    right->addWidget(DBGridEh7);
    right->addLayout(ButtonRow({RzBitBtn1, RzBitBtn3, RzBitBtn5, RzBitBtn4}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cptree, 1);
    layout->addLayout(right, 3);

    // The tree: categories by their parent links, items under the categories that hold them.
    auto* root = new QTreeWidgetItem(cptree, {QStringLiteral("消费项目分类")});
    root->setData(0, CategoryRole, true);
    // XMFL is the parent code that the topmost categories carry in xmlb. The root node itself
    // stores no code.
    loadCategoryNodes(root, QStringLiteral("XMFL"));
    cptree->expandAll();
    m_desk.writeLog(QStringLiteral("打开项目设置窗口"), QStringLiteral("DK"));

    // Name and code are added in the same pass, so position i in the combo box is position i in
    // m_codes.
    for (const DiscountHead& h : DiscountSchemeService(m_fdm, m_desk.login).Heads(kind)) {
        RzComboBox1->addItem(h.Name);
        m_codes << h.Code;
    }
    // With codes 01 and 02, a head of 02 selects index 1. An empty or unknown head gives -1 and
    // falls back to index 0, and without any heads the combo box stays at -1.
    const qsizetype chosen = m_codes.indexOf(head.trimmed());
    RzComboBox1->setCurrentIndex(chosen >= 0 ? int(chosen) : (m_codes.isEmpty() ? -1 : 0));
    OpenDiscountEntries();

    // Connected only now because addItem and setCurrentIndex above change the index too, and each
    // change would have loaded the grid again.
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, Guard(this, [this] { OpenDiscountEntries(); }));
    connect(cptree, &QTreeWidget::currentItemChanged, this, Guard(this, [this] { OpenDiscountEntries(); }));
    connect(cptree, &QTreeWidget::itemDoubleClicked, this, Guard(this, [this] { SetDiscount(); }));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { SetDiscount(); }));
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { RemoveEntry(); }));
    connect(RzBitBtn5, &QPushButton::clicked, this, Guard(this, [this] { DeleteAll(); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

// Adds the categories below parentCode and calls itself for each of them, so the tree becomes as
// deep as the parent links go. It relies on those links not leading back to a category already on
// the path.
void TFzkxxsz::loadCategoryNodes(QTreeWidgetItem* parent, const QString& parentCode)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT kinid, kindname FROM xmlb WHERE Parent = ? ORDER BY kinid"), {parentCode});
    // The rows are copied out first, so this query has been read to its end before the nested
    // calls and the item query run on the same TFdm.
    QList<QPair<QString, QString>> categories;
    while (q.next()) categories << qMakePair(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    for (const auto& [code, name] : categories) {
        auto* node = new QTreeWidgetItem(parent, {name});
        node->setData(0, Qt::UserRole, code);
        node->setData(0, CategoryRole, true);
        loadCategoryNodes(node, code);
        // Only a category without subcategories gets its items listed. If A has a child B, the
        // items of B appear under B, but items assigned directly to A are not shown.
        if (node->childCount() > 0) continue;
        QSqlQuery items = m_fdm.Run(QStringLiteral("SELECT Xmbm, xmmc FROM Xfxm WHERE xmlb = ? ORDER BY Xmbm"), {code});
        while (items.next()) {
            auto* item = new QTreeWidgetItem(node, {items.value(1).toString().trimmed()});
            item->setData(0, Qt::UserRole, items.value(0).toString().trimmed());
            item->setData(0, CategoryRole, false);
        }
    }
}

// Returns an empty code when nothing is selected, which is the case if the kind has no heads.
QString TFzkxxsz::HeadCode() const
{
    const int i = RzComboBox1->currentIndex();
    return i >= 0 && i < m_codes.size() ? m_codes.at(i) : QString();
}

// Turns the chosen node into a code and a category flag. With no node or the root chosen the
// result is a default target, which callers detect by its empty code.
EntryTarget TFzkxxsz::ChosenTarget() const
{
    const QTreeWidgetItem* node = cptree->currentItem();
    if (!node || !node->parent()) return {};
    return {node->data(0, Qt::UserRole).toString(), node->data(0, CategoryRole).toBool()};
}

// Reloads the grid for the current head and target. It reads both from the widgets, so callers
// need not pass anything after a change.
void TFzkxxsz::OpenDiscountEntries()
{
    WaitCursor hourglass;
    const auto query = DiscountEntryService(m_fdm, m_desk.login).EntriesQuery(m_kind, HeadCode(), ChosenTarget());
    // Without a level or scheme of the kind there are no entries of it either.
    DBGridEh7->Load(m_fdm, query.Sql, query.Params);
}

void TFzkxxsz::SetDiscount()
{
    const EntryTarget target = ChosenTarget();
    // Both halves are needed: a node below the root as the target, and a head to store the
    // discount under.
    if (target.Code.isEmpty() || HeadCode().isEmpty()) return InformResult(this, SettingsResult::Refused(ChooseNodeText));
    TFzkxx dialog(m_desk, HeadCode(), RzComboBox1->currentText(), target, cptree->currentItem()->text(0), this);
    // TFzkxx is accepted only after it has saved, so a cancelled dialog needs no reload.
    if (dialog.exec() == QDialog::Accepted) OpenDiscountEntries();
}

// Deletes the one entry in the current grid row, whatever node is chosen in the tree.
void TFzkxxsz::RemoveEntry()
{
    if (DBGridEh7->IsEmpty()) return InformResult(this, SettingsResult::Refused(NothingToDeleteText));
    // The name in the question and the key used for deleting both come from the grid's current
    // row, so the grid must not be reloaded between the two.
    if (!Ask(QStringLiteral("真的要删除 ") + DBGridEh7->CurrentValue(QStringLiteral("xmmc")) + QStringLiteral(" 的折扣信息吗？")))
        return;
    const SettingsResult deleted = DiscountEntryService(m_fdm, m_desk.login).DeleteEntry(DBGridEh7->CurrentKey());
    if (!deleted) TFWxts::ShowTip(deleted.message, this);
    // Done after a failed delete as well, so the rows match the stored entries again.
    OpenDiscountEntries();
}

// Deletes by target, not by grid row: the entries of the chosen category or item under the current
// head.
void TFzkxxsz::DeleteAll()
{
    const EntryTarget target = ChosenTarget();
    // The root has no code and is turned away here, so a head's entries cannot be cleared for the
    // whole tree in one step.
    if (target.Code.isEmpty()) return InformResult(this, SettingsResult::Refused(ChooseNodeText));
    if (DBGridEh7->IsEmpty()) return InformResult(this, SettingsResult::Refused(NothingToDeleteText));
    if (!Ask(QStringLiteral("真的要删除类别 ") + cptree->currentItem()->text(0).trimmed() + QStringLiteral(" 的折扣信息吗？")))
        return;
    // Head and target are read from the same widgets that filled the grid, so the deletion follows
    // the selection the user sees.
    const SettingsResult deleted = DiscountEntryService(m_fdm, m_desk.login).DeleteForTarget(HeadCode(), target);
    if (!deleted) TFWxts::ShowTip(deleted.message, this);
    OpenDiscountEntries();
}

// Escape closes the window and other keys go on to QDialog. Entries already saved or deleted are
// not undone by closing.
void TFzkxxsz::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(event);
}
