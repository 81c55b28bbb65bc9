/*
 * Changes a line that is already booked, using the two-page form that the add dialog also builds
 * on. The line id is fixed in the constructor, while the opener fills the boxes and labbm and then
 * calls ShowPage. Confirm collects the typed values into one LineEdit and leaves it to EditLine to
 * accept or refuse them.
 */
#include "TFxfxg.h"
#include "EntryKeys.h"
#include "LinePageParts.h"
#include "LinePageKeys.h"
#include "OrderLines.h"
#include "app/WaitCursor.h"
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

TFxfxg::TFxfxg(OrderDesk desk, const QString& lineId, bool mayEditSent, QWidget* parent)
    : LineEntryForm(parent), m_desk(desk), m_lineId(lineId), m_mayEditSent(mayEditSent)
{
    setObjectName(QStringLiteral("TFxfxg"));
    setWindowTitle(QStringLiteral("消费修改"));
    labxmmc = Named(new QLabel, "labxmmc");
    labmc = Named(new QLabel, "labmc");
    // The opener fills the page from the line.
    RzEdit4->clear();
    RzEdit2->clear();
    BuildPages({{{QStringLiteral("消费项目："), labxmmc}}, {{QStringLiteral("消费项目："), labmc}}}, false);

    labsph = Named(new QLabel(this), "labsph");
    labbm = Named(new QLabel(this), "labbm");
    labsl = Named(new QLabel(this), "labsl");
    for (QLabel* hidden : {labsph, labbm, labsl}) hidden->hide();
    Keys->OnEnterMoveOn({RzEdit3, RzEdit4, RzEdit7}, [this] { RzBitBtn3Click(); });
    Keys->OnEnterMoveOn({RzEdit1, RzEdit2, RzEdit5, RzEdit6}, [this] { RzBitBtn1Click(); });
}

// labbm must hold the item code before this call, because the item's xmsjsp flag decides whether
// the price may be typed. An item that is not found gives an invalid value, which reads as false
// and locks the price.
void TFxfxg::ShowPage(bool technician)
{
    PageControl->setCurrentWidget(technician ? TabSheet2 : TabSheet1);
    const bool marketPrice =
        m_desk.fdm.Scalar(QStringLiteral("SELECT xmsjsp FROM Xfxm WHERE Xmbm = ?"), {labbm->text().trimmed()}).toBool();
    PriceBox(technician)->setEnabled(marketPrice);
}

void TFxfxg::Confirm(bool technician)
{
    WaitCursor hourglass;
    const LineEntryTyped typed = TypedOn(technician);
    LineEdit edit;
    edit.lineId = m_lineId;
    edit.priceText = typed.priceText;
    edit.quantityText = typed.quantityText;
    edit.serviceStaff = typed.serviceStaff;
    edit.technicianPage = technician;
    edit.requested = typed.requested;
    edit.overtime = typed.overtime;
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    // m_mayEditSent comes from the opener, which passes whether its refund button is enabled.
    const BookingResult r = EditLine(m_desk.fdm, context, edit, m_mayEditSent);
    hourglass.release();
    // After a refusal the dialog stays open, so the typed values can be corrected and confirmed
    // again.
    if (!r.ok) {
        TFWxts::ShowTip(r.message, this);
        return;
    }
    accept();
}
