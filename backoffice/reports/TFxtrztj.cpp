/*
 * Shows the system log of a period, narrowed by operator and keyword. Query() loads the grid from
 * Filter(), which reads the controls anew at each search.
 */
#include "TFxtrztj.h"
#include "queries/QueryGrid.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxtrztj::TFxtrztj(TFdm& fdm, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Fxtrztj"), QStringLiteral("系统日志查看"), parent)
{
    setWindowState(Qt::WindowMaximized);
    HideTimeType();
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit2 = AddKeyword("RzEdit2", QStringLiteral("关键字："));
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"),
                              {{"xtrz_nr", "日志内容"}, {"xtrz_Czy", "操作员"}, {"xtrz_sj", "操作时间", GridColumn::Kind::DateTime}},
                              this);
    Body()->addWidget(DBGridEh2);
    FindOnChange(RzComboBox5);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    // Runs after the controls and the grid are made, since Query() uses them.
    Find();
}

SystemLogFilter TFxtrztj::Filter() const
{
    // Filled by position, so the order has to follow the members of SystemLogFilter.
    return {Period(), ListValue(RzComboBox5), RzEdit2->text()};
}

void TFxtrztj::Query()
{
    DBGridEh2->Load(m_fdm, SystemLogQuery(m_fdm.Dialect(), Filter()));
}
