/*
 * Lists the refund lines of a period, filtered by operator, room, item and whether they are
 * settled. The two check boxes are restored from the ini settings before the first search and
 * written back on a click. Filter() turns the controls into a LineFilter, and Query() loads the
 * grid from it.
 */
#include "TFxftdcx.h"
#include "data/SystemIni.h"
#include "queries/QueryGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// System.ini: which lines the refund query counts; each kept as its box was last set.
const QString SettledSetting = QStringLiteral("TDCXJZ");
const QString OpenSetting = QStringLiteral("TDCXWJZ");

// Flushes at once, so that the choice does not wait for a later write of the ini.
void Remember(TFdm& fdm, const QString& setting, bool on)
{
    fdm.Ini().writeBool(setting, on, setting);
    fdm.Ini().flush();
}
}  // namespace

TFxftdcx::TFxftdcx(TFdm& fdm, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Fxftdcx"), QStringLiteral("消费退单查询"), parent)
{
    setWindowState(Qt::WindowMaximized);
    RzComboBox1->addItems({QStringLiteral("加单时间"), QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit2 = AddKeyword("RzEdit2", QStringLiteral("房间号："));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("项目名称："));
    RzCheckBox1 = new QCheckBox(QStringLiteral("统计未结账的"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox2 = new QCheckBox(QStringLiteral("统计已结账的"), this);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    AddFilter(QString(), RzCheckBox1);
    AddFilter(QString(), RzCheckBox2);
    AddFilter(QString(), new QLabel(QStringLiteral("如若两项都不选，默认统计已记账的"), this));

    // The line columns are adapted in this local list, so the captions, the sum and the hidden
    // fields apply to this window alone.
    QList<GridColumn> columns = LineGridColumns();
    for (GridColumn& c : columns) {
        if (c.field == u"fth") c.caption = QStringLiteral("房间");
        if (c.field == u"Users") c.caption = QStringLiteral("退单员");
        if (c.field == u"xssl") c.footer = GridColumn::Footer::Sum;
        if (c.field == u"dzbl" || c.field == u"jbsj" || c.field == u"jbbc" || c.field == u"rjxf") c.hidden = true;
    }
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"), columns, this);
    Body()->addWidget(DBGridEh2);

    RzCheckBox2->setChecked(fdm.Ini().readBool(SettledSetting, false, SettledSetting));
    // If both settings are stored as on, the settled box wins and this one starts clear.
    RzCheckBox1->setChecked(fdm.Ini().readBool(OpenSetting, false, OpenSetting) && !RzCheckBox2->isChecked());
    // The boxes exclude each other; each click is kept and waits for 查找.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        // setChecked() does not emit clicked, so the other box's handler will not run and its
        // setting has to be stored here.
        if (on && RzCheckBox2->isChecked()) {
            RzCheckBox2->setChecked(false);
            Remember(m_fdm, SettledSetting, false);
        }
        Remember(m_fdm, OpenSetting, on);
    });
    connect(RzCheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        if (on && RzCheckBox1->isChecked()) {
            RzCheckBox1->setChecked(false);
            Remember(m_fdm, OpenSetting, false);
        }
        Remember(m_fdm, SettledSetting, on);
    });
    FindOnChange(RzComboBox1);
    FindOnChange(RzComboBox5);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    Find();
}

LineFilter TFxftdcx::Filter() const
{
    LineFilter f;
    f.period = Period();
    f.timeType = TimeType();
    // With neither box ticked this is false as well, which gives the settled lines, as the label
    // beside the boxes says.
    f.openLines = RzCheckBox1->isChecked() && !RzCheckBox2->isChecked();
    f.operatorCode = ListValue(RzComboBox5);
    f.tag = RzEdit2->text();
    f.item = RzEdit3->text();
    f.refundsOnly = true;
    return f;
}

void TFxftdcx::Query()
{
    DBGridEh2->Load(m_fdm, LineQuery(m_fdm.Dialect(), Filter()));
}
