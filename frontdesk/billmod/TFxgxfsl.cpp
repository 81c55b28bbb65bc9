/*
 * Takes the price, quantity and staff for one chosen item and adds it as a line to the bill being
 * edited. The constructor fills both entry pages but shows only the one that fits the item; Enter
 * on its last edit confirms, and Confirm gathers the typed values and passes them to
 * AddEditedLine. The id of the new line is kept for the opener to read after the dialog closes.
 */
#include "TFxgxfsl.h"
#include "app/WaitCursor.h"
#include "orders/EntryKeys.h"
#include "orders/LinePageParts.h"
#include "orders/LinePageKeys.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "dialogs/FormParts.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFxgxfsl::TFxgxfsl(TFdm& fdm, LoginState& login, const BillUnderEdit& bill, const EditItemChoice& item, QWidget* parent)
    : LineEntryForm(parent), m_fdm(fdm), m_login(login), m_bill(bill)
{
    setObjectName(QStringLiteral("TFxgxfsl"));
    setWindowTitle(QStringLiteral("消费数量"));
    labxmmc = Named(new QLabel(item.name), "labxmmc");
    labmc = Named(new QLabel(item.name), "labmc");
    // Each page needs a name label of its own, since a widget can sit in only one layout; hence
    // the two labels with the same text.
    BuildPages({{{QStringLiteral("消费项目："), labxmmc}}, {{QStringLiteral("消费项目："), labmc}}}, true);
    for (QLineEdit* price : {RzEdit3, RzEdit1}) price->setText(item.price.toString());
    labdw->setText(item.unit);
    labjsdw->setText(item.unit);
    labsph = Named(new QLabel(bill.tag, this), "labsph");
    // Never shown, but Confirm takes the item code from this label, so its text must stay the bare
    // code.
    labbm = Named(new QLabel(item.code, this), "labbm");
    labsph->hide();
    labbm->hide();
    // The price can be typed over only for an item with marketPrice set; otherwise the list price
    // stands.
    RzEdit3->setEnabled(item.marketPrice);
    RzEdit1->setEnabled(item.marketPrice);
    PageControl->setCurrentWidget(item.technicianItem ? TabSheet2 : TabSheet1);

    EntryKeys* keys = Keys;
    // 数量: price → quantity → service staff → confirm; 技师: price → quantity → technician →
    // service staff → confirm.
    keys->OnEnterMoveOn({RzEdit3, RzEdit4, RzEdit7}, [this] { RzBitBtn3Click(); });
    keys->OnEnterMoveOn({RzEdit1, RzEdit2, RzEdit5, RzEdit6}, [this] { RzBitBtn1Click(); });
    (item.technicianItem ? RzEdit2 : RzEdit4)->setFocus();
}

void TFxgxfsl::Confirm(bool technician)
{
    const LineEntryTyped typed = TypedOn(technician);
    EditAddedItem item;
    item.technicianPage = technician;
    item.itemCode = labbm->text();
    item.priceText = typed.priceText;
    item.quantityText = typed.quantityText;
    // Technician, requested and overtime count only on the technician page; from the other page
    // they go out empty or false.
    item.technician = technician ? typed.technician : QString();
    item.serviceStaff = typed.serviceStaff;
    item.requested = technician && typed.requested;
    item.overtime = technician && typed.overtime;
    EditAddResult result;
    try {
        WaitCursor hourglass;
        result = AddEditedLine(m_fdm, m_bill, m_login.ScratchTableName, m_login.OperatorCode, item);
    } catch (const DbError& e) {
        result.message = e.message();
    }
    if (!result.ok()) {
        TFWxts::ShowTip(result.message, this);
        // The dialog stays open with everything typed still in place, so the entry can be
        // corrected and confirmed again.
        return;
    }
    m_addedLineId = result.lineId;
    accept();
}
