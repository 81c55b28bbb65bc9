/*
 * Builds a window that lists single payments by period, method, operator and name, and can leave
 * the count cards out or show them alone. Filter reads the widgets and Query loads the grid from
 * them; a change of a list, the keyword or the period searches at once, while the two check boxes
 * only take effect with the next search.
 */
#include "TFfkfsmx.h"
#include "QueryGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFfkfsmx::TFfkfsmx(TFdm& fdm, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Ffkfsmx"), QStringLiteral("付款方式明细"), parent)
{
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox2 = AddList("RzComboBox2", QStringLiteral("付款方式："), QStringLiteral("所有付款方式"), PaymentMethodNames(fdm));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操 作 员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("姓名/拼音码："));
    RzCheckBox1 = new QCheckBox(QStringLiteral("除次卡以外的"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox2 = new QCheckBox(QStringLiteral("仅统计次卡"), this);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    AddFilter(QString(), RzCheckBox1);
    AddFilter(QString(), RzCheckBox2);

    // The list is a local copy, so the footers set here stay in this window. They go by position:
    // the count belongs to column 0 and the sum to column 1, and both must follow if the shared
    // column order changes.
    QList<GridColumn> columns = PaymentGridColumns();
    columns[0].footer = GridColumn::Footer::Count;
    columns[0].footerText = QStringLiteral("合计 %1条");
    columns[1].footer = GridColumn::Footer::Sum;
    DBGridEh3 = new QueryGrid(QStringLiteral("DBGridEh3"), columns, this);
    Body()->addWidget(DBGridEh3);

    // The boxes exclude each other; ticking one waits for 查找.
    connect(RzCheckBox1, &QCheckBox::toggled, this, [this](bool on) { if (on) RzCheckBox2->setChecked(false); });
    // Unticking the other box emits toggled(false), which both handlers ignore, so they cannot
    // call each other endlessly. Both boxes may be off.
    connect(RzCheckBox2, &QCheckBox::toggled, this, [this](bool on) { if (on) RzCheckBox1->setChecked(false); });
    for (QComboBox* list : {RzComboBox1, RzComboBox2, RzComboBox5}) FindOnChange(list);
    FindOnChange(RzEdit3);
    FindOnPeriodChange();
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh3->Export(m_fdm, 0); });
    Find();
}

PaymentFilter TFfkfsmx::Filter() const
{
    return {Period(), TimeType(), ListValue(RzComboBox2), RzCheckBox1->isChecked(), RzCheckBox2->isChecked(),
            ListValue(RzComboBox5), RzEdit3->text()};
}

void TFfkfsmx::Query()
{
    DBGridEh3->Load(m_fdm, PaymentQuery(m_fdm.Dialect(), Filter()));
}
