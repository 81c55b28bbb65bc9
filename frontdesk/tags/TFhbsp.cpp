/*
 * Searches the area's tags in use, collects picked groups in a tree and merges them on
 * confirmation. RzEdit1Change fills the grid, RzBitBtn1Click moves the grid's tag with its whole
 * group into the tree, and RzBitBtn3Click hands the flattened tree to MergeTags. Nothing is merged
 * before that last step. The tree has a single top node, the main tag of the first pick, and later
 * picks all become its children. Keyboard shortcuts go through the buttons' click(), so they
 * follow the same path as the mouse.
 */
#include "TFhbsp.h"
#include "GroupTree.h"
#include "TagForm.h"
#include "TagMerge.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "login/LoginState.h"
#include "dialogs/FormParts.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TFhbsp::TFhbsp(TagDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fhbsp"));
    setWindowTitle(QStringLiteral("合并手牌"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    // The filter sees keys before the edit and the grid do, which lets eventFilter give Enter and
    // the arrows their own meaning here.
    RzEdit1->installEventFilter(this);
    DBGridEh1 = new QTableWidget(0, 2, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("手牌号"), QStringLiteral("开台备注")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->installEventFilter(this);
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    labts = new QLabel(QStringLiteral("合并的主手牌："), this);
    labts->setObjectName(QStringLiteral("labts"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("确认[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃[Esc]"));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("手牌搜索[F3]："), this));
    left->addWidget(RzEdit1);
    left->addWidget(DBGridEh1);
    left->addWidget(RzBitBtn1);
    auto* right = new QVBoxLayout;
    right->addWidget(labts);
    right->addWidget(RzTreeView1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn3);
    buttons->addWidget(RzBitBtn2);
    right->addLayout(buttons);
    layout->addLayout(left);
    layout->addLayout(right);
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFhbsp::RzEdit1Change);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] { RzBitBtn1->click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFhbsp::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFhbsp::RzBitBtn3Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RzEdit1Change();  // this area's tags in use, from the start
}

void TFhbsp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RzEdit1->setFocus();
}

void TFhbsp::RzEdit1Change()
{
    QList<MergeCandidate> rows;
    ShowDbError([&] { rows = SearchTagsToMerge(m_desk.fdm, m_desk.login.AreaCode, RzEdit1->text()); }, this);
    // The old rows go even when the search failed; rows is then empty, so the grid never shows
    // results of an earlier search text.
    DBGridEh1->setRowCount(0);
    for (const MergeCandidate& c : rows) {
        const int r = DBGridEh1->rowCount();
        DBGridEh1->insertRow(r);
        DBGridEh1->setItem(r, 0, new QTableWidgetItem(c.tag));
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(c.remark));
    }
    // Makes the first match current, so that gridTag() has an answer without a click in the grid.
    if (!rows.isEmpty()) DBGridEh1->setCurrentCell(0, 0);
}

QString TFhbsp::gridTag() const
{
    const int row = DBGridEh1->currentRow();
    // currentRow() is -1 when nothing is current; the empty string then stands for no tag.
    return row >= 0 && DBGridEh1->item(row, 0) ? DBGridEh1->item(row, 0)->text() : QString();
}

bool TFhbsp::inTree(const QString& tag) const
{
    for (const TreeTag& t : TreeTags(RzTreeView1))
        if (t.tag == tag) return true;
    return false;
}

void TFhbsp::resetSearch()
{
    // Clearing a non-empty text emits textChanged, which runs RzEdit1Change and lists the tags for
    // an empty search again.
    RzEdit1->clear();
    RzEdit1->setFocus();
}

void TFhbsp::RzBitBtn1Click()
{
    const QString tag = gridTag();
    if (tag.isEmpty()) {
        TFWxts::ShowTip(NothingToMergeText.toString(), this);
        resetSearch();
        return;
    }
    // Checked before the database is asked, since a tag already in the tree needs no query.
    if (inTree(tag)) {
        TFWxts::ShowTip(AlreadyInMergeText.toString(), this);
        return;
    }
    MergeGroup group;
    if (!ShowDbError([&] { group = GroupToMerge(m_desk.fdm, m_desk.login.AreaCode, tag); }, this)) return;
    if (group.mainTag.isEmpty()) {  // no longer in use here
        TFWxts::ShowTip(TagsChangedMeanwhileText.toString(), this);
        RzEdit1Change();
        return;
    }
    // The picked tag can be new to the tree while its group is not: if 103 joined the group of 100
    // after 100 was added, the first check passes and this one stops a second node for 100.
    if (inTree(group.mainTag)) {
        TFWxts::ShowTip(AlreadyInMergeText.toString(), this);
        return;
    }
    m_desk.login.SelectedMainTag = group.mainTag;
    QTreeWidgetItem* first = RzTreeView1->topLevelItem(0);
    // The first pick decides the main tag of the whole merge and brings its members in without a
    // question.
    if (!first) {
        first = AddMainNode(RzTreeView1, group.mainTag);
        labts->setText(QStringLiteral("合并的主手牌：") + group.mainTag);
        for (const QString& m : group.members) AddMemberNode(first, m, group.mainTag);
    } else {
        // Asked only when a later pick brings members along; a no leaves the tree and the search
        // text unchanged.
        if (!group.members.isEmpty() && !TFtip::Ask(MergeGroupQuestion.toString(), this))
            return;
        // The former main tag hangs under the first node but still names itself as main tag, and
        // its members name it too. Adding 200 with member 201 to a tree of 100 gives (200, 200)
        // and (201, 200), so MergeTags learns which group each tag was read in.
        AddMemberNode(first, group.mainTag, group.mainTag);
        for (const QString& m : group.members) AddMemberNode(first, m, group.mainTag);
    }
    RzTreeView1->expandAll();
    resetSearch();
}

void TFhbsp::RzBitBtn3Click()
{
    if (!TFtip::Ask(MergeQuestion.toString(), this)) return;
    // Tree order puts the main tag of the merge first in the list.
    const TagChange r = MergeTags(m_desk.fdm, m_desk.login.AreaCode, TreeTags(RzTreeView1));
    if (!r) {
        ShowChangeFailure(r, "merge", this);
        // On a stale result the tree no longer matches the database, so it is emptied and the grid
        // read again. After other failures the picks stay for another try.
        if (r.stale) {
            RzTreeView1->clear();
            labts->setText(QStringLiteral("合并的主手牌："));
            RzEdit1Change();
        }
        return;
    }
    accept();
}

void TFhbsp::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: RzBitBtn3->click(); return;
    case Qt::Key_F3: FocusByKey(RzEdit1); return;
    // Esc arrives here too, and QDialog turns it into reject().
    default: QDialog::keyPressEvent(event);
    }
}

bool TFhbsp::eventFilter(QObject* watched, QEvent* event)
{
    // Must come before the cast below, which is valid only for key events.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == RzEdit1) {
        if (enter) {
            // A search with one match is picked at once by Enter. With several, the focus moves to
            // the grid, where a second Enter picks the current row; with none, nothing happens.
            if (DBGridEh1->rowCount() == 1)
                RzBitBtn1->click();
            else if (DBGridEh1->rowCount() > 1)
                DBGridEh1->setFocus();
            // Consumed in all three cases, so that Enter does not go on to the dialog and press a
            // default button.
            return true;
        }
        // The key only moves the focus; it is consumed, so the current row stays where it was.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            DBGridEh1->setFocus();
            return true;
        }
    } else if (watched == DBGridEh1 && enter) {
        // Enter in the grid does the same as a double click on the row.
        RzBitBtn1->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
