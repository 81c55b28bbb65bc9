/*
 * Lets the user pick a stay state, a room type, a room text and a period, and turns the matching
 * stays into a report. The constructor builds the form and loads the room types, keeping their
 * codes in m_typeCodes beside the entries of RzComboBox2. A click reads both by the same index
 * into a RoomHistoryFilter, fetches the rows with it and hands the built report to the callback
 * given at construction. A missing template, a database error or an empty result ends the click
 * with a message instead.
 */
#include "TFkfkfls.h"
#include "dialogs/AskOrTell.h"
#include "RoomHistory.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/PdmRep.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QVBoxLayout>

TFkfkfls::TFkfkfls(TFdm& fdm, const QString& operatorCode, SlipPrint print, RoomHistoryOrder order, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_operatorCode(operatorCode.trimmed()), m_print(std::move(print)), m_order(order)
{
    setObjectName(QStringLiteral("Fkfkfls"));
    // The back office lists by room type and calls the window its checkout history.
    setWindowTitle(order == RoomHistoryOrder::ByRoomType ? QStringLiteral("客房退房历史统计") : QStringLiteral("客房开房历史统计"));
    const auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    RzComboBox1 = combo("RzComboBox1");
    RzComboBox1->addItems({QStringLiteral("未退房纪录"), QStringLiteral("已退房纪录")});
    RzComboBox1->setCurrentIndex(1);
    RzComboBox2 = combo("RzComboBox2");
    RzComboBox3 = combo("RzComboBox3");
    RzComboBox3->setEditable(true);
    // Both dates start on this day, with times 00:00:00 and 23:59:59, so an untouched form covers
    // exactly one day.
    const QDate today = m_fdm.ClockForForms().date();
    RzDateTimePicker5 = new QDateEdit(today, this);
    RzDateTimePicker5->setObjectName(QStringLiteral("RzDateTimePicker5"));
    RzDateTimePicker6 = new QTimeEdit(QTime(0, 0, 0), this);
    RzDateTimePicker6->setObjectName(QStringLiteral("RzDateTimePicker6"));
    RzDateTimePicker7 = new QDateEdit(today, this);
    RzDateTimePicker7->setObjectName(QStringLiteral("RzDateTimePicker7"));
    RzDateTimePicker8 = new QTimeEdit(QTime(23, 59, 59), this);
    RzDateTimePicker8->setObjectName(QStringLiteral("RzDateTimePicker8"));
    for (QDateEdit* d : {RzDateTimePicker5, RzDateTimePicker7}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QTimeEdit* t : {RzDateTimePicker6, RzDateTimePicker8}) t->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    RzBitBtn2 = new QPushButton(QStringLiteral("查询"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    // Qt makes push buttons in a dialog auto-default, so Enter in a field would otherwise start
    // the query.
    RzBitBtn2->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查询类型："), RzComboBox1);
    form->addRow(QStringLiteral("包房类型："), RzComboBox2);
    form->addRow(QStringLiteral("包房号："), RzComboBox3);
    auto* from = new QHBoxLayout;
    from->addWidget(RzDateTimePicker5);
    from->addWidget(RzDateTimePicker6);
    form->addRow(QStringLiteral("退房时间："), from);
    auto* to = new QHBoxLayout;
    to->addWidget(RzDateTimePicker7);
    to->addWidget(RzDateTimePicker8);
    form->addRow(QStringLiteral("截至："), to);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("1、统计出来的信息含选择的日期"), this));
    layout->addWidget(new QLabel(QStringLiteral("2、如果点击查询出错，请在电脑的控制面板的打印机里面设置一个打印机后重启软件后再试。"), this));
    layout->addWidget(RzBitBtn2);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFkfkfls::RzBitBtn2Click);

    RzComboBox2->addItem(QStringLiteral("所有包房"));
    // Entry 0 carries an empty code, and each row below appends one name and one code. With two
    // types both lists hold indexes 0 to 2; adding to one alone would shift the filter to a wrong
    // type.
    m_typeCodes << QString();
    try {
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT BFLb_id, BFLB_mc FROM BFLB ORDER BY BFLb_id"));
        while (q.next()) {
            RzComboBox2->addItem(q.value(1).toString().trimmed());
            m_typeCodes << q.value(0).toString().trimmed();
        }
    } catch (const DbError& e) {
        // The dialog still opens after a failed read, with at least the entry for all rooms.
        TFWxts::ShowTip(e.message(), this);
    }
    RzComboBox2->setCurrentIndex(0);
}

void TFkfkfls::RzBitBtn2Click()
{
    RoomHistoryFilter filter;
    filter.checkedOut = RzComboBox1->currentIndex() == 1;
    // value() gives an empty string for an index outside the list, such as -1, which is the same
    // code as entry 0.
    filter.typeCode = m_typeCodes.value(RzComboBox2->currentIndex());
    filter.roomText = RzComboBox3->currentText();
    filter.order = m_order;
    const auto at = [](const QDate& d, const QTime& t) {
        return QDateTime(d, QTime(t.hour(), t.minute(), t.second()));
    };
    filter.from = at(RzDateTimePicker5->date(), RzDateTimePicker6->time());
    filter.to = at(RzDateTimePicker7->date(), RzDateTimePicker8->time());
    const QString file = RoomHistoryTemplate + SlipTemplateExtension;
    // Checked before the query, so a missing template costs no database read.
    if (!QFile::exists(SlipTemplatePath(m_fdm.ExeDir, RoomHistoryTemplate))) {
        AskOrTell(QStringLiteral("软件目录下缺少文件（") + file + QStringLiteral(")文件"), 0);
        return;
    }
    // Declared outside the block because the rows are needed after the wait cursor's scope has
    // ended.
    SlipDataset stays;
    {
        WaitCursor wait;
        try {
            stays = RoomHistoryRows(m_fdm, filter);
        } catch (const DbError& e) {
            // Released by hand because the tip opens while the cursor object is still in scope.
            wait.release();
            TFWxts::ShowTip(e.message(), this);
            return;
        }
    }
    if (stays.rows.isEmpty()) {
        TFWxts::ShowTip(HistoryNothingText.toString(), this);
        return;
    }
    // Without a callback the click ends here and no report is built.
    if (m_print) m_print(BuildRoomHistoryReport(m_operatorCode, filter, stays));
}
