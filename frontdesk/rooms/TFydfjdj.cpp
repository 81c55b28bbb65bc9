/*
 * Takes a room booking or edits an existing one, depending on whether the hidden labid is empty.
 * The constructor sets defaults, overwrites them with the stored booking if there is one, and
 * lists the bookable rooms with check boxes. RzBitBtn7Click gathers the fields and checked rooms
 * into a BookingInput for SaveBooking, then either leads the user to the field at fault or keeps
 * the number for SavedId and accepts. Enter walks through the fields by way of the event filter.
 */
#include "TFydfjdj.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "tags/TagForm.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Builds a spin box that accepts values from minimum up to ten million.
QSpinBox* makeSpin(QWidget* parent, const char* name, int minimum, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range must come before the value: a new spin box stops at 99 and would cut a larger
    // value down.
    box->setRange(minimum, 10000000);
    box->setValue(value);
    return box;
}
}  // namespace

TFydfjdj::TFydfjdj(RoomDesk desk, const QString& bookingId, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fydfjdj"));
    setWindowTitle(QStringLiteral("预订房间登记"));
    // Trimmed here once, because both the loading below and RzBitBtn7Click take the booking number
    // from this label, and an empty text means a new booking.
    labid = new QLabel(bookingId.trimmed(), this);
    labid->setObjectName(QStringLiteral("labid"));
    labid->hide();
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit3 = MakeEdit(this, "RzEdit3");
    RzDateTimeEdit1 = new QDateTimeEdit(this);
    RzDateTimeEdit1->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    RzDateTimeEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    RzSpinEdit1 = makeSpin(this, "RzSpinEdit1", 1, 1);
    RzSpinEdit2 = makeSpin(this, "RzSpinEdit2", 0, 0);
    RzSpinEdit3 = makeSpin(this, "RzSpinEdit3", 0, 0);
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItem(QStringLiteral("电话预订"));
    RzMemo1 = new QPlainTextEdit(this);
    for (const auto& [box, column] : {std::pair<QWidget*, const char*>{RzEdit1, "YDPhone"}, {RzEdit2, "YDname"},
                                       {RzEdit3, "YDTel"}, {RzMemo1, "YDRemark"}})
        LimitToColumn(box, "BFYD", column);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("房号"), QStringLiteral("类别")});
    RzListView1->setRootIsDecorated(false);
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", QStringLiteral("确认"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("关闭"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("预订手机："), RzEdit1);
    form->addRow(QStringLiteral("预 订 人："), RzEdit2);
    form->addRow(QStringLiteral("固定电话："), RzEdit3);
    form->addRow(QStringLiteral("预抵时间："), RzDateTimeEdit1);
    form->addRow(QStringLiteral("人数："), RzSpinEdit1);
    auto* warn = new QHBoxLayout;
    warn->addWidget(RzSpinEdit2);
    warn->addWidget(new QLabel(QStringLiteral("分提醒"), this));
    form->addRow(QStringLiteral("未到提前："), warn);
    auto* lapse = new QHBoxLayout;
    lapse->addWidget(RzSpinEdit3);
    lapse->addWidget(new QLabel(QStringLiteral("分后自动取消预订"), this));
    form->addRow(QString(), lapse);
    form->addRow(QStringLiteral("预订方式："), RzComboBox1);
    form->addRow(QStringLiteral("备注："), RzMemo1);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn7);
    buttons->addWidget(RzBitBtn2);
    left->addLayout(buttons);
    layout->addLayout(left);
    layout->addWidget(RzListView1, 1);

    connect(RzBitBtn7, &QPushButton::clicked, this, &TFydfjdj::RzBitBtn7Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Each widget in this list also stands in the Enter chain in eventFilter. A new input field
    // has to be added to both, or Enter will not move on from it.
    for (QObject* w : std::initializer_list<QObject*>{RzEdit1, RzEdit2, RzEdit3, RzDateTimeEdit1, RzSpinEdit1, RzSpinEdit2,
                                                      RzSpinEdit3, RzComboBox1, RzMemo1})
        w->installEventFilter(this);

    // The proposed arrival is an hour ahead, cut to the full hour: 14:37 gives 15:37 and then
    // 15:00. The date moves along, so 23:10 gives 00:00 of the next day.
    QDateTime arrival = m_desk.fdm.ClockForForms().addSecs(3600);
    arrival.setTime(QTime(arrival.time().hour(), 0));
    RzDateTimeEdit1->setDateTime(arrival);
    ShowDbError([this] {
        const QString id = labid->text();
        QStringList own;
        if (!id.isEmpty()) {
            QSqlQuery q = m_desk.fdm.Run(QStringLiteral("SELECT YDPhone, YDname, YDTel, YDRs, YDReach, YDUndo, YDwake, YDRemark, "
                                                        "YDFS FROM BFYD WHERE YDid = ?"),
                                         {id});
            // If no booking has this number, the defaults set above stay in the fields.
            if (q.next()) {
                RzEdit1->setText(q.value(0).toString().trimmed());
                RzEdit2->setText(q.value(1).toString().trimmed());
                RzEdit3->setText(q.value(2).toString().trimmed());
                // The box starts at 1, so a stored 0 or an empty value shows as 1.
                RzSpinEdit1->setValue(q.value(3).toInt());
                RzDateTimeEdit1->setDateTime(q.value(4).toDateTime());
                RzSpinEdit3->setValue(q.value(5).toInt());
                RzSpinEdit2->setValue(q.value(6).toInt());
                RzMemo1->setPlainText(q.value(7).toString().trimmed());
            }
            // Read before the room list is built, since the check marks below depend on it.
            own = RoomsOfBooking(m_desk.fdm, id);
        }
        // The number is passed along as well, empty for a new booking. A room already held by this
        // booking can appear checked only if BookableRooms returns it.
        for (const auto& [room, type] : BookableRooms(m_desk.fdm, id)) {
            auto* item = new QTreeWidgetItem(RzListView1);
            item->setCheckState(0, own.contains(room) ? Qt::Checked : Qt::Unchecked);
            item->setText(1, room);
            item->setText(2, type);
        }
    }, this);
}

// Saves what the form shows. Fields are passed on as typed; whether they are acceptable is decided
// by SaveBooking, which names the field to return to in result.focus.
void TFydfjdj::RzBitBtn7Click()
{
    BookingInput in;
    in.id = labid->text();
    in.mobile = RzEdit1->text();
    in.name = RzEdit2->text();
    in.telephone = RzEdit3->text();
    in.arrival = RzDateTimeEdit1->dateTime();
    in.guests = RzSpinEdit1->value();
    in.warnMinutes = RzSpinEdit2->value();
    in.lapseMinutes = RzSpinEdit3->value();
    in.method = RzComboBox1->currentText();
    in.remark = RzMemo1->toPlainText();
    // The room number is read back from column 1, the column the constructor filled with it. With
    // nothing checked, in.rooms stays empty.
    for (int i = 0; i < RzListView1->topLevelItemCount(); ++i)
        if (RzListView1->topLevelItem(i)->checkState(0) == Qt::Checked) in.rooms << RzListView1->topLevelItem(i)->text(1);
    // Disabled for the length of the save so that a second click cannot start another one; enabled
    // again before the result is looked at, so a failed save can be repeated.
    RzBitBtn7->setEnabled(false);
    RoomBookingResult result;
    {
        WaitCursor wait;
        result = SaveBooking(m_desk.fdm, m_desk.login.OperatorCode, in);
    }
    RzBitBtn7->setEnabled(true);
    if (!result.ok) {
        // Only a result with error text is logged; the message box appears for every failure.
        if (!result.error.isEmpty()) qWarning("booking: %s", qPrintable(result.error));
        AskOrTell(result.message, 0);
        switch (result.focus) {
        case RoomBookingResult::Focus::Mobile: RzEdit1->setFocus(); break;
        case RoomBookingResult::Focus::Name: RzEdit2->setFocus(); break;
        case RoomBookingResult::Focus::Arrival: RzDateTimeEdit1->setFocus(); break;
        case RoomBookingResult::Focus::Rooms:
            // An empty list has no first item to make current, so the focus then stays where it
            // was.
            if (RzListView1->topLevelItemCount() > 0) {
                RzListView1->setFocus();
                RzListView1->setCurrentItem(RzListView1->topLevelItem(0));
            }
            break;
        case RoomBookingResult::Focus::None: break;
        }
        return;
    }
    // Stored before accept, so the opener can read SavedId as soon as the dialog returns. After a
    // failed or abandoned save it remains empty.
    m_savedId = result.id;
    m_desk.announce(result.rooms);
    accept();
}

bool TFydfjdj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on in turn; in the remark it confirms.
            const QList<QObject*> chain{RzEdit1, RzEdit2, RzEdit3, RzDateTimeEdit1, RzSpinEdit1, RzSpinEdit2, RzSpinEdit3,
                                        RzComboBox1, RzMemo1};
            // The position in the chain gives the next field: from RzEdit3 at 2 the focus goes to
            // RzDateTimeEdit1 at 3. The remark is last and is tested first, so at + 1 stays inside
            // the list.
            const int at = int(chain.indexOf(watched));
            if (watched == RzMemo1) RzBitBtn7Click();
            else if (at >= 0) static_cast<QWidget*>(chain.at(at + 1))->setFocus();
            // Consuming the key keeps it from the dialog, where Enter would press the default
            // button. It also means that Enter, with or without Shift, adds no line break to the
            // remark.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
