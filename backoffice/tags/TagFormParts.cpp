/*
 * Builds the form pieces shared by the tag dialogs and turns their widgets into values.
 * ShoeSlipGroup creates its printer controls and wires two buttons itself; a dialog asks Refusal
 * first and then takes ChosenPrinter, as the latter returns an empty name for a ticked box without
 * a printer. TagFlagBoxes copies its ticks into a TagRecord, and FillAreas pairs combo positions
 * with area codes.
 */
#include "TagFormParts.h"
#include "app/TextLimits.h"
#include "dialogs/CodeCombo.h"
#include "TagService.h"
#include "catalogue/FormSupport.h"
#include "data/CodeSeries.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

// The click handlers keep a pointer to this object, so it must stay at its address, neither copied
// elsewhere nor destroyed, while the buttons can still be clicked. The widgets themselves belong
// to Group and through it to parent.
ShoeSlipGroup::ShoeSlipGroup(QWidget* parent)
{
    Group = new QGroupBox(QStringLiteral("取鞋单参数"), parent);
    Print = new QCheckBox(QStringLiteral("打印取鞋单"), Group);
    Print->setObjectName(QStringLiteral("RzCheckBox7"));
    Printer = new QComboBox(Group);
    Printer->setObjectName(QStringLiteral("RzComboBox2"));
    Printer->setEditable(true);
    LimitToColumn(Printer, "Sph", "DeskPrint");
    Clear = new QPushButton(QStringLiteral("清除"), Group);
    Clear->setObjectName(QStringLiteral("RzBitBtn4"));
    Reload = new QPushButton(QStringLiteral("重新检测"), Group);
    Reload->setObjectName(QStringLiteral("RzBitBtn5"));
    Test = new QPushButton(QStringLiteral("测试打印机"), Group);
    Test->setObjectName(QStringLiteral("RzBitBtn6"));
    auto* layout = new QVBoxLayout(Group);
    layout->addWidget(Print);
    layout->addWidget(new QLabel(QStringLiteral("在下面选择取鞋单打印机："), Group));
    layout->addWidget(Printer);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Clear);
    buttons->addWidget(Reload);
    buttons->addWidget(Test);
    layout->addLayout(buttons);
    // Clearing the combo also empties its edit field, and adding items can select the first one.
    // The text is therefore saved before and put back after, which also keeps a typed name that is
    // not among the installed printers.
    auto reload = [this] {
        const QString typed = Printer->currentText();
        Printer->clear();
        Printer->addItems(QPrinterInfo::availablePrinterNames());
        Printer->setEditText(typed);
    };
    reload();
    Printer->setEditText(QString());
    QObject::connect(Reload, &QPushButton::clicked, Group, reload);
    QObject::connect(Clear, &QPushButton::clicked, Group, [this] { Printer->setEditText(QString()); });
}

QString ShoeSlipGroup::ChosenPrinter() const
{
    // Text left in the combo is ignored while the box is unticked, so unticking is enough to drop
    // the printer.
    return Print->isChecked() ? Printer->currentText().trimmed() : QString();
}

QString ShoeSlipGroup::Refusal() const
{
    return Print->isChecked() && Printer->currentText().trimmed().isEmpty() ? QStringLiteral("请选择取鞋打印机！") : QString();
}

TagFlagBoxes::TagFlagBoxes(QWidget* parent)
    : MinimumCharge(NamedBox(parent, QStringLiteral("RzCheckBox2"), QStringLiteral("启用最低消费"))),
      DepositWarning(NamedBox(parent, QStringLiteral("RzCheckBox3"), QStringLiteral("押金不足时提醒"))),
      TeamMain(NamedBox(parent, QStringLiteral("RzCheckBox4"), QStringLiteral("是团队主手牌"))),
      CountsHead(NamedBox(parent, QStringLiteral("RzCheckBox5"), QStringLiteral("记入人数"))),
      RoomWaivesOvernight(NamedBox(parent, QStringLiteral("RzCheckBox6"), QStringLiteral("参与开房免过夜费优惠")))
{
}

QList<QCheckBox*> TagFlagBoxes::Boxes() const
{
    return {MinimumCharge, DepositWarning, TeamMain, CountsHead, RoomWaivesOvernight};
}

void TagFlagBoxes::WriteTo(TagRecord& tag) const
{
    // Touches these five flags only; the caller fills the code, kind, card and the rest of the
    // record.
    tag.MinimumCharge = MinimumCharge->isChecked();
    tag.DepositWarning = DepositWarning->isChecked();
    tag.TeamMain = TeamMain->isChecked();
    tag.CountsHead = CountsHead->isChecked();
    tag.RoomWaivesOvernight = RoomWaivesOvernight->isChecked();
}

QStringList FillAreas(TFdm& fdm, QComboBox* combo)
{
    QStringList codes = FillComboWithCodes(fdm, combo, QStringLiteral("SELECT qybm, qymc FROM Area ORDER BY qybm"),
                                           QStringLiteral("qybm"), QStringLiteral("qymc"));
    // Selects the lowest area code, since the query sorts by qybm. Index 0 here is entry 0 of the
    // returned codes, so the combo must not be re-sorted afterwards.
    if (combo->count() > 0) combo->setCurrentIndex(0);
    return codes;
}

const QString& TagListHelpText()
{
    static const QString text = QStringLiteral("设置部门的目的是统计部门的销售业绩\n部门设定后，可在前台进行选择，"
                                               "选择后可以过滤掉不是该部门的信息，提高录入效率。");
    return text;
}
