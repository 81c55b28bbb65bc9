/*
 * Provides the shared widgets, layout and input reading of the two-page line dialogs. The
 * constructor only creates the widgets; a derived dialog then passes its own rows to BuildPages,
 * which lays out both pages and connects the keys. Buttons and page keys both end in Confirm,
 * where false means the quantity page and true the technician page, and TypedOn uses the same flag
 * to choose the boxes it reads.
 */
#include "LineEntryForm.h"
#include "app/TextLimits.h"
#include "EntryKeys.h"
#include "LinePageKeys.h"
#include "LinePageParts.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

LineEntryForm::LineEntryForm(QWidget* parent) : QDialog(parent)
{
    PageControl = Named(new QStackedWidget(this), "PageControl");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    RzEdit3 = Named(new QLineEdit, "RzEdit3");
    RzEdit4 = Named(new QLineEdit(QStringLiteral("1")), "RzEdit4");
    RzEdit7 = Named(new QLineEdit, "RzEdit7");
    labdw = Named(new QLabel, "labdw");
    // Confirm is still pure virtual while this constructor runs. The lambda calls it only on a
    // click, when the derived dialog is complete.
    const LinePageButtons quantityButtons = MakeLinePageButtons(this, "RzBitBtn3", "RzBitBtn4", [this] { Confirm(false); });
    RzBitBtn3 = quantityButtons.confirm;
    RzBitBtn4 = quantityButtons.cancel;
    RzEdit1 = Named(new QLineEdit, "RzEdit1");
    RzEdit2 = Named(new QLineEdit(QStringLiteral("1")), "RzEdit2");
    RzEdit5 = Named(new QLineEdit, "RzEdit5");
    RzEdit6 = Named(new QLineEdit, "RzEdit6");
    // The service staff boxes of both pages are limited by the same column, fwygh, since either
    // one can supply that value.
    LimitToColumn(RzEdit5, "TLbxf", "jsgh");
    LimitToColumn(RzEdit6, "TLbxf", "fwygh");
    LimitToColumn(RzEdit7, "TLbxf", "fwygh");
    const TechnicianFlags flags = MakeTechnicianFlags();
    RzCheckBox1 = flags.requested;
    RzCheckBox2 = flags.overtime;
    labjsdw = Named(new QLabel, "labjsdw");
    const LinePageButtons technicianButtons =
        MakeLinePageButtons(this, "RzBitBtn1", "RzBitBtn2", [this] { Confirm(true); });
    RzBitBtn1 = technicianButtons.confirm;
    RzBitBtn2 = technicianButtons.cancel;
    Keys = new EntryKeys(this);
}

void LineEntryForm::BuildPages(const PageRows& rows, bool filterPrices)
{
    // With a widget beside it, the unit label takes the row's label column; alone, it goes into
    // the field column under an empty label.
    const auto unitRow = [](QFormLayout* form, QLabel* unit, QWidget* beside) {
        if (beside) form->addRow(unit, beside);
        else form->addRow(QString(), unit);
    };
    // The boxes were created without a parent. Adding them to this layout makes them children of
    // the page, which then owns them; the second page works the same way.
    auto* f1 = new QFormLayout(TabSheet1);
    for (const Row& row : rows.quantityHead) f1->addRow(row.first, row.second);
    f1->addRow(QStringLiteral("项目单价："), RzEdit3);
    f1->addRow(QStringLiteral("项目数量："), RzEdit4);
    unitRow(f1, labdw, rows.quantityUnitBeside);
    f1->addRow(QStringLiteral("服务工号："), RzEdit7);
    f1->addRow(RzBitBtn3, RzBitBtn4);

    auto* f2 = new QFormLayout(TabSheet2);
    for (const Row& row : rows.technicianHead) f2->addRow(row.first, row.second);
    f2->addRow(QStringLiteral("项目单价："), RzEdit1);
    f2->addRow(QStringLiteral("项目数量："), RzEdit2);
    unitRow(f2, labjsdw, rows.technicianUnitBeside);
    f2->addRow(QStringLiteral("技师工号："), RzEdit5);
    f2->addRow(QStringLiteral("服务工号："), RzEdit6);
    f2->addRow(QStringLiteral("上钟属性："), RzCheckBox1);
    f2->addRow(QString(), RzCheckBox2);
    f2->addRow(new QLabel(QStringLiteral("← 键可选择点钟,再次按可取消;→ 键可选择加班,再次按可取消。")));
    f2->addRow(RzBitBtn1, RzBitBtn2);
    // The first widget added becomes the stack's current page, so the dialog starts on the
    // quantity page unless it is switched.
    PageControl->addWidget(TabSheet1);
    PageControl->addWidget(TabSheet2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    OnLinePageKeys(*Keys, PageControl, TabSheet2, RzCheckBox1, RzCheckBox2, [this](bool technician) { Confirm(technician); });
    const QString numberKeys = QStringLiteral(".-");
    // Only single characters are filtered, not the number as a whole: "-1.5" can be typed, but so
    // can "1-.2", so the text still has to be checked when it is used.
    for (QLineEdit* box : {RzEdit4, RzEdit2}) Keys->AcceptOnly(box, numberKeys);
    if (filterPrices)
        for (QLineEdit* box : {RzEdit3, RzEdit1}) Keys->AcceptOnly(box, numberKeys);
}

LineEntryTyped LineEntryForm::TypedOn(bool technician) const
{
    LineEntryTyped typed;
    typed.technicianPage = technician;
    // Price, quantity and service staff come from the chosen page. The texts are passed on as
    // typed, neither trimmed nor converted.
    typed.priceText = PriceBox(technician)->text();
    typed.quantityText = QuantityBox(technician)->text();
    // Read on either page, since only the technician page has this box; with technicianPage false
    // it can still hold text typed there earlier.
    typed.technician = RzEdit5->text();
    typed.serviceStaff = ServiceBox(technician)->text();
    typed.requested = RzCheckBox1->isChecked();
    typed.overtime = RzCheckBox2->isChecked();
    return typed;
}
