/*
 * Collects typed tags in a list and issues them together in one call. An entry is checked against
 * the list, looked up in the database and checked again before it becomes a row. Row order carries
 * meaning: the first row is the main tag and the later ones go under it, so row 0 cannot stay
 * ticked for removal. Confirming hands the tags over in row order, announces the written codes and
 * closes; after a failure the dialog stays open with its rows.
 */
#include "TFlhfp.h"
#include "dialogs/AskOrTell.h"
#include "TagForm.h"
#include "TagIssueDialogs.h"
#include "app/WaitCursor.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TFlhfp::TFlhfp(TagDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Flhfp"));
    setWindowTitle(QStringLiteral("联合发牌"));
    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setHeaderLabels({QStringLiteral("手牌号"), QStringLiteral("标记")});
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->installEventFilter(this);
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("添加"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("移除"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzListView1);
    layout->addWidget(new QLabel(QStringLiteral("在下面输入要发放的手牌"), this));
    auto* entry = new QHBoxLayout;
    entry->addWidget(RzEdit1);
    entry->addWidget(RzBitBtn3);
    entry->addWidget(RzBitBtn4);
    layout->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFlhfp::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFlhfp::RzBitBtn4Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFlhfp::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Fires for a change of a row's data, a tick of its check box included. Only the row matters
    // to the handler, so the column is dropped.
    connect(RzListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { RzListView1Change(item); });
}

void TFlhfp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show starts from an empty list, so rows of an earlier showing are not carried over.
    RzListView1->clear();
    // The wristband reader is never switched on in this program, so tags are typed.
    RzBitBtn3->setEnabled(!m_desk.login.WristbandReaderOn);
    RzEdit1->setFocus();
}

QStringList TFlhfp::ListedTags() const
{
    QStringList tags;
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i) tags << RzListView1->topLevelItem(i)->text(0);
    return tags;
}

void TFlhfp::RzBitBtn3Click()
{
    WaitCursor hourglass;
    const QString typed = RzEdit1->text().trimmed();
    // Used when the lookup turns the entry down: the wait cursor goes before the tip opens, then
    // the box is emptied and focused for the next tag.
    auto refuse = [&](const QString& text) {
        hourglass.release();
        TFWxts::ShowTip(text, this);
        RzEdit1->clear();
        RzEdit1->setFocus();
    };
    if (typed.isEmpty()) {
        hourglass.release();
        TFWxts::ShowTip(FillInTagText.toString(), this);
        return;
    }
    // A tag typed by a number already in the list is caught here, without a database call.
    if (ListedTags().contains(typed)) {
        hourglass.release();
        AskOrTell(TagListedText.toString(), 0);
        RzEdit1->clear();
        return;
    }
    JointIssuePick pick;
    // On a database error the typed text stays in the box, ready for another try.
    if (!ShowDbError([&] { pick = FindTagToIssue(m_desk.fdm, typed); }, this)) return;
    if (pick.tag.isEmpty()) return refuse(pick.message);
    // The lookup can return another number than the one typed. If 15 is listed and a wristband id
    // resolves to 15, the first check misses it and this one prevents a second row for 15.
    if (ListedTags().contains(pick.tag)) {  // typed by its wristband id
        hourglass.release();
        AskOrTell(TagListedText.toString(), 0);
        RzEdit1->clear();
        return;
    }
    // The row that enters an empty list becomes the main one; this must be read before the new
    // item is added.
    const bool first = RzListView1->topLevelItemCount() == 0;
    auto* item = new QTreeWidgetItem(QStringList{pick.tag, first ? QStringLiteral("主") : QStringLiteral("副")});
    QFont font = item->font(0);
    font.setBold(first);
    for (int c = 0; c < 2; ++c) {
        item->setForeground(c, first ? Qt::red : Qt::blue);
        item->setFont(c, font);
    }
    // Flags and tick are set before the item joins the list, so they raise no itemChanged.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    RzListView1->addTopLevelItem(item);
    RzEdit1->clear();
    RzEdit1->setFocus();
}

// Clearing the tick raises itemChanged again; the nested call finds the box unticked and ends
// there.
void TFlhfp::RzListView1Change(QTreeWidgetItem* item)
{
    // The main tag stays in the list.
    if (RzListView1->indexOfTopLevelItem(item) == 0 && item->checkState(0) == Qt::Checked)
        item->setCheckState(0, Qt::Unchecked);
}

void TFlhfp::RzBitBtn4Click()
{
    // Runs from the last row up because taking a row out moves the later ones. With rows 12, 15,
    // 18 and the last two ticked, 18 goes at i = 2 and 15 at i = 1. takeTopLevelItem hands over
    // ownership, hence the delete.
    for (int i = RzListView1->topLevelItemCount() - 1; i >= 0; --i)
        if (RzListView1->topLevelItem(i)->checkState(0) == Qt::Checked) delete RzListView1->takeTopLevelItem(i);
    RzEdit1->setFocus();
}

void TFlhfp::RzBitBtn1Click()
{
    const QStringList tags = ListedTags();
    if (tags.isEmpty()) {
        TFWxts::ShowTip(NoTagsToIssueText.toString(), this);
        RzEdit1->setFocus();
        return;
    }
    WaitCursor hourglass;
    const BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const JointIssueResult r = IssueJointTags(m_desk.fdm, context, tags);
    // The wait cursor has to go before a failure text waits for the operator.
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, "joint issue", this);
        return;
    }
    m_desk.announce(r.codes);
    accept();
}

void TFlhfp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFlhfp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (RzBitBtn3->isEnabled()) RzBitBtn3->click();
            // Return is swallowed even while adding is disabled; passed on, it could set off the
            // dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
