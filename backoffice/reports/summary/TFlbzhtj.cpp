/*
 * Lets the user pick a period and a time type, gathers the takings for them and hands the finished
 * report to a callback. The constructor builds the widgets and sets the period to one day, Request
 * turns the state of the widgets into a query, and RzBitBtn2Click runs that query and either shows
 * the error or passes the report on. The dialog displays no figures itself and stays open
 * afterwards.
 */
#include "TFlbzhtj.h"
#include "BusinessSummary.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

TFlbzhtj::TFlbzhtj(TFdm& fdm, const QString& operatorCode, ShowReport showReport, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_operator(operatorCode), m_showReport(std::move(showReport))
{
    setObjectName(QStringLiteral("Flbzhtj"));
    setWindowTitle(QStringLiteral("按类综合统计"));
    // The helper makes the four pickers; the RzDateTimePicker members are aliases, so a change
    // through either name reaches the same widgets.
    m_period = MakePeriodPickers(this);
    RzDateTimePicker1 = m_period.fromDate;
    RzDateTimePicker2 = m_period.fromTime;
    RzDateTimePicker3 = m_period.toDate;
    RzDateTimePicker4 = m_period.toTime;
    RzComboBox1 = Named(new QComboBox(this), "RzComboBox1");
    // The index of an entry is passed on as timeType, so the order must match its values: 日结时间 at
    // index 2 gives 2.
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间"), QStringLiteral("加单时间")});
    RzComboBox1->setCurrentIndex(0);
    RzBitBtn2 = Named(new QPushButton(QStringLiteral("查询"), this), "RzBitBtn2");
    RzLabel1 = Named(new QLabel(QStringLiteral("1、统计出来的信息含选择的日期"), this), "RzLabel1");
    RzLabel2 = Named(new QLabel(QStringLiteral("2、如果点击查询出错，请在电脑的控制面板的打印机里面设置一个打印机后重启软件后再试。"), this),
                     "RzLabel2");
    RzLabel2->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("起始时间："), this), 0, 0);
    layout->addWidget(RzDateTimePicker1, 0, 1);
    layout->addWidget(RzDateTimePicker2, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("截至时间："), this), 1, 0);
    layout->addWidget(RzDateTimePicker3, 1, 1);
    layout->addWidget(RzDateTimePicker4, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("时间类型："), this), 2, 0);
    layout->addWidget(RzComboBox1, 2, 1);
    layout->addWidget(RzBitBtn2, 2, 2);
    layout->addWidget(RzLabel1, 3, 0, 1, 3);
    layout->addWidget(RzLabel2, 4, 0, 1, 3);

    m_period.ShowDay(fdm.ClockForForms().date());
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFlbzhtj::RzBitBtn2Click);
}

BusinessSummaryRequest TFlbzhtj::Request() const
{
    // A combo without a selection reports -1, which qMax lifts to 0, the checkout time.
    return {{m_period.From(), m_period.To()},
            qMax(0, RzComboBox1->currentIndex()),
            m_operator};
}

void TFlbzhtj::RzBitBtn2Click()
{
    WaitCursor hourglass;
    SlipData data;
    try {
        data = BusinessSummaryData(m_fdm, Request());
    } catch (const DbError& e) {
        hourglass.release();
        qWarning("business summary: %s", qPrintable(e.detail()));
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    hourglass.release();
    // Calling an empty std::function would throw, hence the test. This stands outside the try
    // block, so a DbError raised by the callback is not caught here.
    if (m_showReport) m_showReport(BuildBusinessSummaryReport(data));
}
