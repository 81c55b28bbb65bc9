/*
 * Lists room bookings by status and keyword, shows the rooms of the selected one, and lets the
 * operator add, edit, delete, cancel or mark bookings as arrived. Every filter change reruns the
 * query, which refills the grid, picks a row and then loads that row's rooms. Edits go through a
 * separate entry dialog and the other actions through the booking service; after each success the
 * list is read again, so the grid shows what the database holds. The grid's current row is the
 * only record of which booking is selected.
 */
#include "TFfjyd.h"
#include "dialogs/AskOrTell.h"
#include "ListGrid.h"
#include "TFydfjdj.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "slips/SlipSource.h"
#include "tags/TagForm.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order matters: CurrentId reads the id from column 0 and showRooms the name from column 3, so
// a column moved or inserted before them needs both changed. The field names are also the keys by
// which Query fetches each cell.
const ListColumn Columns[] = {{"YDid", ""},          {"YDPhone", "预订手机"}, {"YDTel", "预订电话"}, {"YDname", "预订人/单位"},
                              {"YDRs", "人数"},      {"YDReach", "预抵时间"}, {"YDUndo", "取消"},    {"YDwake", "提醒"},
                              {"YDRemark", "预订备注"}, {"YDFS", "预订方式"}, {"YDStatus", ""}};
}  // namespace

TFfjyd::TFfjyd(RoomDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Ffjyd"));
    setWindowTitle(QStringLiteral("房间预订"));
    setWindowState(windowState() | Qt::WindowMaximized);
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // The position in this list is the status value handed to the booking query: 0 valid, 1
    // cancelled, 2 arrived. Reordering the captions would change what each one selects.
    RzComboBox1->addItems({QStringLiteral("有效预订的"), QStringLiteral("预订取消的"), QStringLiteral("预订到达的")});
    RzEdit1 = MakeEdit(this, "RzEdit1");
    DBGridEh1 = MakeListGrid(this, "DBGridEh1", Columns);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGridEh2 = new QListWidget(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("添加预订"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("修改预订"));
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", QStringLiteral("删除预订"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("取消预订"));
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", QStringLiteral("预订抵达"));
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", QStringLiteral("查询"));
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", QStringLiteral("关闭"));

    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    filter->addWidget(RzComboBox1);
    filter->addWidget(RzEdit1, 1);
    for (QPushButton* b : {RzBitBtn6, RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5, RzBitBtn7}) filter->addWidget(b);
    layout->addLayout(filter);
    layout->addWidget(new QLabel(QStringLiteral("有效预定客户信息"), this));
    auto* lists = new QHBoxLayout;
    lists->addWidget(DBGridEh1, 3);
    auto* rooms = new QVBoxLayout;
    rooms->addWidget(Label1);
    rooms->addWidget(DBGridEh2, 1);
    lists->addLayout(rooms, 1);
    layout->addLayout(lists, 1);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { Edit(true); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { Edit(false); });
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] { Edit(false); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { Act(BookingAction::Delete); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { Act(BookingAction::Cancel); });
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { Act(BookingAction::Arrive); });
    connect(RzBitBtn6, &QPushButton::clicked, this, [this] { Query(); });
    connect(RzBitBtn7, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit1, &QLineEdit::textChanged, this, [this] { Query(); });
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] { Query(); });
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this] { showRooms(); });
    // Runs last because it reads the filter boxes and fills the grid and room list built above.
    Query();
}

QString TFfjyd::CurrentId() const
{
    const int row = DBGridEh1->currentRow();
    // Without a current row the id is empty, which Act takes as nothing to do.
    return row >= 0 && DBGridEh1->item(row, 0) ? DBGridEh1->item(row, 0)->text() : QString();
}

// Refills the list and selects the booking whose id is locate; when it is empty or not in the
// current filter, the first row is selected.
void TFfjyd::Query(const QString& locate)
{
    WaitCursor wait;
    ShowDbError([&] {
        const QString keyword = RzEdit1->text().trimmed();
        // The parameters must match the placeholders of BookingListSql: the status alone without a
        // keyword, or the status plus five copies of the pattern. The keyword "138" thus gives six
        // values, the last five being "%138%".
        SqlParams params{RzComboBox1->currentIndex()};
        if (!keyword.isEmpty())
            for (int i = 0; i < 5; ++i) params << u'%' + keyword + u'%';
        QSqlQuery q = m_desk.fdm.Run(BookingListSql(keyword), params);
        // Emptying the grid and setting the current cell would each fire currentCellChanged and
        // run showRooms with its database read in the middle of the refill. The blocker ends with
        // the lambda, so selection by the operator works again afterwards.
        QSignalBlocker block(DBGridEh1);
        DBGridEh1->setRowCount(0);
        int located = -1;
        while (q.next()) {
            const SlipRow row = SlipRowFromQuery(q);
            const int r = DBGridEh1->rowCount();
            DBGridEh1->insertRow(r);
            for (int c = 0; c < int(std::size(Columns)); ++c)
                DBGridEh1->setItem(r, c, ListCell(Columns[c], row.text(QString::fromLatin1(Columns[c].field))));
            if (!locate.isEmpty() && row.text(QStringLiteral("YDid")).trimmed() == locate) located = r;
        }
        // Column 1 is made current rather than the id column; only the row matters to the rest of
        // the dialog.
        if (DBGridEh1->rowCount() > 0) DBGridEh1->setCurrentCell(located >= 0 ? located : 0, 1);
    }, this);
    // Called by hand because the grid's signals were blocked; it also brings the room list in line
    // when the query returned no rows.
    showRooms();
}

void TFfjyd::showRooms()
{
    DBGridEh2->clear();
    const int row = DBGridEh1->currentRow();
    // An empty grid has current row -1, and reading its cells below would dereference a null item.
    if (row < 0) {
        Label1->setText(QStringLiteral("无预订信息"));
        return;
    }
    Label1->setText(QStringLiteral("以下显示 [") + DBGridEh1->item(row, 3)->text() + QStringLiteral("] 的预订房间"));
    ShowDbError([&] { DBGridEh2->addItems(RoomsOfBooking(m_desk.fdm, CurrentId())); }, this);
}

void TFfjyd::Edit(bool newBooking)
{
    TFydfjdj entry(m_desk, newBooking ? QString() : CurrentId(), this);
    // Passing the saved id keeps the operator on the booking just entered instead of jumping to
    // the first row.
    if (entry.exec() == QDialog::Accepted) Query(entry.SavedId());
}

void TFfjyd::Act(BookingAction action)
{
    // Taken once, so the lock check, the question and the action all concern the same booking.
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The lock flag is read at the click as the list shows it; the service checks it again.
    if (action == BookingAction::Delete) {
        bool locked = false;
        ShowDbError([&] {
            locked = m_desk.fdm.Scalar(QStringLiteral("SELECT COALESCE(YDld, 0) FROM BFYD WHERE YDid = ?"), {id}).toInt() != 0;
        }, this);
        if (locked) {
            AskOrTell(BookingLockedText.toString(), 0);
            return;
        }
    }
    const QString question = action == BookingAction::Delete ? QStringLiteral("真的要删除吗？")
                             : action == BookingAction::Cancel ? QStringLiteral("真的要取消吗？")
                                                               : QStringLiteral("确认达到了吗？");
    if (!AskOrTell(question, 1)) return;
    const RoomBookingResult result = ApplyBookingAction(m_desk.fdm, m_desk.login.OperatorCode, id, action);
    if (!result.ok) {
        // The technical text goes to the log only; the operator sees the service's message.
        if (!result.error.isEmpty()) qWarning("booking %s: %s", qPrintable(id), qPrintable(result.error));
        AskOrTell(result.message, 0);
        return;
    }
    // Announces just the rooms the service reports as affected; an empty result sends nothing.
    if (!result.rooms.isEmpty()) m_desk.announce(result.rooms);
    Query();
}
