/*
 * Lets the user pick free tags and append them to the group of a room. The constructor loads the
 * group into the tree, FillList offers the free tags that fit the search text, and RzBitBtn1Click
 * moves a choice into the tree as a marked node. Nothing is issued until RzBitBtn3Click collects
 * the marked nodes and hands them over in one call.
 */
#include "TFkfzjsp.h"
#include "RoomStateChange.h"
#include "booking/BookingResult.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "login/LoginState.h"
#include "tags/GroupTree.h"
#include "tags/TagForm.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item role that tells newly chosen tags from the members loaded with the group; RzBitBtn1Click
// sets it and AppendedTags reads it.
constexpr int AppendedRole = Qt::UserRole + 10;
}

TFkfzjsp::TFkfzjsp(RoomDesk desk, const QString& room, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fkfzjsp"));
    setWindowTitle(QStringLiteral("追加手牌"));
    DBGridEh1 = new QListWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认"));
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("确认[F2]"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("取消[Esc]"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("手牌搜索[F3]："), this));
    left->addWidget(RzEdit1);
    left->addWidget(new QLabel(QStringLiteral("可供选择的手牌"), this));
    left->addWidget(DBGridEh1);
    left->addWidget(RzBitBtn1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("追加的手牌组"), this));
    right->addWidget(RzTreeView1);
    right->addWidget(RzBitBtn3);
    right->addWidget(RzBitBtn4);
    layout->addLayout(left);
    layout->addLayout(right);
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFkfzjsp::FillList);
    connect(DBGridEh1, &QListWidget::itemDoubleClicked, this, &TFkfzjsp::RzBitBtn1Click);
    RzEdit1->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFkfzjsp::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFkfzjsp::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);

    // The main tag is looked up first, as the tree and the later append both hang on it. If that
    // lookup fails, the tree stays without a root.
    ShowDbError([this, &room] {
        m_mainTag = RoomGroupMainTag(m_desk.fdm, room);
        m_desk.login.SelectedMainTag = m_mainTag;
        QTreeWidgetItem* root = AddMainNode(RzTreeView1, m_mainTag);
        AddGroupNodes(m_desk.fdm, m_desk.login.AreaCode, root, m_mainTag);
        RzTreeView1->expandAll();
    }, this);
    FillList();
    RzEdit1->setFocus();
}

void TFkfzjsp::FillList()
{
    DBGridEh1->clear();
    ShowDbError([this] {
        DBGridEh1->addItems(FreeTagsOfArea(m_desk.fdm, m_desk.login.AreaCode, RzEdit1->text()));
    }, this);
    // Selecting the first hit lets the button work without a click in the list.
    if (DBGridEh1->count() > 0) DBGridEh1->setCurrentRow(0);
}

void TFkfzjsp::RzBitBtn1Click()
{
    QListWidgetItem* current = DBGridEh1->currentItem();
    if (!current) {
        TFWxts::ShowTip(QStringLiteral("没有要追加的手牌！"), this);
        RzEdit1->clear();
        return;
    }
    const QString tag = current->text().trimmed();
    // The walk covers the root and loaded members as well as tags just added, and ignores case, so
    // a12 is refused when A12 is present. It is needed because a chosen tag is not taken out of
    // the list.
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it) {
        if (NodeTag(*it).trimmed().compare(tag, Qt::CaseInsensitive) == 0) {
            TFWxts::ShowTip(QStringLiteral("该手牌已经在追加组！"), this);
            RzEdit1->clear();
            return;
        }
    }
    QTreeWidgetItem* root = RzTreeView1->topLevelItem(0);
    // No root means the group could not be loaded, so there is nothing to append to.
    if (!root) return;
    auto* node = AddMemberNode(root, tag, m_mainTag);
    node->setText(0, tag + QStringLiteral("(追)"));
    node->setData(0, AppendedRole, true);
    RzTreeView1->expandAll();
    // Clearing a search text fires textChanged, which refills the list through FillList.
    RzEdit1->clear();
    RzEdit1->setFocus();
}

// Returns the marked nodes in tree order, leaving out the members that were there before.
QStringList TFkfzjsp::AppendedTags() const
{
    QStringList tags;
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it)
        if ((*it)->data(0, AppendedRole).toBool()) tags << NodeTag(*it);
    return tags;
}

// Issues the chosen tags after a last question; answering no keeps the dialog and its choices.
void TFkfzjsp::RzBitBtn3Click()
{
    if (!TFtip::Ask(QStringLiteral("真的要追加手牌吗？"), this)) return;
    const QStringList tags = AppendedTags();
    const BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const AppendTagsResult result = AppendTagsToGroup(m_desk.fdm, context, m_mainTag, tags);
    // Success is reported tag by tag, so some may be issued while others fail. Only the issued
    // ones are announced: 101 and 102 give |101||102|.
    if (!result.issued.isEmpty()) {
        QString codes;
        for (const QString& tag : result.issued) codes += u'|' + tag + u'|';
        m_desk.announce(codes);
    }
    if (!result.failed.isEmpty())
        TFWxts::ShowTip(QStringLiteral("以下手牌追加失败：\n") + result.failed.join(u'\n'), this);
    // Closes even if some tags failed, since the user has been shown which ones.
    accept();
}

// The keys are taken before the controls (and the dialog's default button) see them, so that
// one press does one thing.
bool TFkfzjsp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == RzEdit1 && enter) {
        // A search narrowed to one tag is added at once, several send the focus to the list for a
        // choice, and none does nothing. Enter is used up in all three cases.
        if (DBGridEh1->count() == 1) RzBitBtn1Click();
        else if (DBGridEh1->count() > 1) DBGridEh1->setFocus();
        return true;
    }
    if (watched == RzEdit1 && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // This press only moves the focus; the selected row changes with the next one.
        DBGridEh1->setFocus();
        return true;
    }
    if (watched == DBGridEh1 && enter) {
        RzBitBtn1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFkfzjsp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        // F2 issues the collected tags, not the one selected in the list, which must be added
        // first.
        RzBitBtn3->click();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        FocusByKey(RzEdit1);
        return;
    }
    QDialog::keyPressEvent(event);
}
