/*
 * Builds the filters and the grid of a window over consumption lines. The constructor fills the
 * controls, Filter gathers their values into one LineFilter, and Query turns that into a statement
 * and loads the grid. QueryFrame::Find is what calls Query, from the button or, once FindOnFilters
 * has run, from a change of a filter.
 */
#include "LineQueryWindow.h"
#include "QueryGrid.h"
#include <QComboBox>
#include <QLineEdit>

LineQueryWindow::LineQueryWindow(TFdm& fdm, const QString& objectName, const QString& title, bool quantityFooter,
                                 QWidget* parent)
    : QueryFrame(fdm, objectName, title, parent)
{
    // The position in this list goes into the filter as a bare number through TimeType, so the
    // order of the entries matters.
    RzComboBox1->addItems({QStringLiteral("加单时间"), QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->addItems({QStringLiteral("已结账单"), QStringLiteral("未结账单")});
    AddFilter(QStringLiteral("记账类型："), RzComboBox2);
    RzComboBox3 = AddList("RzComboBox3", QStringLiteral("技师号："), QStringLiteral("所有技师"), StaffNumbers(fdm, QStringLiteral("JS")));
    RzComboBox4 = AddList("RzComboBox4", QStringLiteral("服务员："), QStringLiteral("所有服务员"), StaffNumbers(fdm, QStringLiteral("FW")));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit2 = AddKeyword("RzEdit2", QStringLiteral("手牌号："));
    RzEdit1 = AddKeyword("RzEdit1", QStringLiteral("手工单号："));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("项目名称："));
    QList<GridColumn> columns = LineGridColumns();
    // LineGridColumns gives xssl no footer; the sum is set on this window's own copy of the
    // columns.
    if (quantityFooter)
        for (GridColumn& c : columns)
            if (c.field == u"xssl") c.footer = GridColumn::Footer::Sum;
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"), columns, this);
}

// To be called after the constructor has filled the lists: the first item added to an empty list
// changes its index and would already start a query.
void LineQueryWindow::FindOnFilters()
{
    for (QComboBox* list : {RzComboBox1, RzComboBox2, RzComboBox3, RzComboBox4, RzComboBox5}) FindOnChange(list);
    for (QLineEdit* edit : {RzEdit2, RzEdit1, RzEdit3}) FindOnChange(edit);
}

LineFilter LineQueryWindow::Filter() const
{
    LineFilter f;
    f.period = Period();
    f.timeType = TimeType();
    // Index 1 is 未结账单; index 0 or no selection means settled lines.
    f.openLines = RzComboBox2->currentIndex() == 1;
    f.technician = ListValue(RzComboBox3);
    f.serviceStaff = ListValue(RzComboBox4);
    f.operatorCode = ListValue(RzComboBox5);
    f.tag = RzEdit2->text();
    f.voucher = RzEdit1->text();
    f.item = RzEdit3->text();
    return f;
}

void LineQueryWindow::Query()
{
    DBGridEh2->Load(m_fdm, LineQuery(m_fdm.Dialect(), Filter()));
}
