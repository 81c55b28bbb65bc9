/*
 * Books one item on a tag through a dialog with two pages, one for plain quantities and one for
 * work done by a technician. The opener fills labsph, labbm and the item's boxes and calls
 * ShowPage before it runs the dialog, because Confirm takes the tag and the item code from those
 * two hidden labels. Confirm has CheckOrderEntry judge the typed text and passes BookItem the
 * booking that this check produced. The technician picker is a hidden panel of the same dialog;
 * while it is open, Enter after the technician box serves the picker and books nothing.
 */
#include "TFxfsl.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "EntryKeys.h"
#include "ItemSearch.h"
#include "LinePageParts.h"
#include "LinePageKeys.h"
#include "OrderEntryCheck.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/FormParts.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString VoucherSection = QStringLiteral("XDH");
}

TFxfsl::TFxfsl(OrderDesk desk, QWidget* parent) : LineEntryForm(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFxfsl"));
    setWindowTitle(QStringLiteral("添加消费"));
    RzEdit8 = Named(new QLineEdit, "RzEdit8");
    RzEdit10 = Named(new QLineEdit, "RzEdit10");
    RzCheckBox3 = Named(new QCheckBox(QStringLiteral("同步后台")), "RzCheckBox3");
    RzEdit9 = Named(new QLineEdit, "RzEdit9");
    RzEdit11 = Named(new QLineEdit, "RzEdit11");
    LimitToColumn(RzEdit8, "TLbxf", "sjdh");
    LimitToColumn(RzEdit9, "TLbxf", "sjdh");
    RzCheckBox4 = Named(new QCheckBox(QStringLiteral("同步后台")), "RzCheckBox4");
    BuildPages({{{QStringLiteral("单据编号："), RzEdit8}, {QStringLiteral("消费项目："), RzEdit10}},
                {{QStringLiteral("单据编号："), RzEdit9}, {QStringLiteral("消费项目："), RzEdit11}},
                RzCheckBox3,
                RzCheckBox4},
               true);
    labsph = Named(new QLabel(this), "labsph");
    labbm = Named(new QLabel(this), "labbm");
    labsph->hide();
    labbm->hide();
    YGjspanel = Named(new QWidget(this), "YGjspanel");
    DBGridEh2 = Named(new QTableWidget(0, 4, YGjspanel), "DBGridEh2");
    DBGridEh2->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("职务")});
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->verticalHeader()->hide();
    RzBitBtn7 = MakeButton(YGjspanel, "RzBitBtn7", QStringLiteral("确定"));
    RzBitBtn8 = MakeButton(YGjspanel, "RzBitBtn8", QStringLiteral("取消"));
    auto* picker = new QVBoxLayout(YGjspanel);
    picker->addWidget(DBGridEh2);
    auto* pickerButtons = new QHBoxLayout;
    pickerButtons->addWidget(RzBitBtn7);
    pickerButtons->addWidget(RzBitBtn8);
    picker->addLayout(pickerButtons);
    YGjspanel->hide();
    // layout() is null until the form has its layout, so the panel is added after BuildPages. A
    // hidden widget takes no room in a layout, so the pages look the same until the picker opens.
    layout()->addWidget(YGjspanel);

    // The stored number goes into both voucher boxes because the page is chosen only later, by
    // ShowPage.
    const QString voucher = m_desk.fdm.Ini().readString(VoucherSection, QString(), VoucherSection);
    RzEdit8->setText(voucher);
    RzEdit9->setText(voucher);
    // One station flag rules the service staff box of both pages; with it off, the Enter chains
    // below end one box earlier.
    RzEdit7->setEnabled(m_desk.login.StationFlags.sy_fwgh);
    RzEdit6->setEnabled(m_desk.login.StationFlags.sy_fwgh);

    connect(RzBitBtn7, &QPushButton::clicked, this, &TFxfsl::RzBitBtn7Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &TFxfsl::RzBitBtn8Click);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TFxfsl::RzBitBtn7Click);
    RzEdit5->installEventFilter(this);
    connectKeys();
}

void TFxfsl::connectKeys()
{
    EntryKeys* keys = Keys;
    // 数量: voucher → name → price → quantity → service staff → confirm.
    keys->OnEnter(RzEdit8, [this] { EntryKeys::FocusFirst({RzEdit10, RzEdit3, RzEdit4}); });
    keys->OnEnter(RzEdit10, [this] { EntryKeys::FocusFirst({RzEdit3, RzEdit4}); });
    keys->OnEnterMoveOn({RzEdit3, RzEdit4}, [this] {
        // FocusFirst returns false when RzEdit7 cannot take the focus, as when sy_fwgh is off, and
        // Enter then confirms at once.
        if (!EntryKeys::FocusFirst({RzEdit7})) RzBitBtn3Click();
    });
    keys->OnEnter(RzEdit7, [this] { RzBitBtn3Click(); });
    // 技师: voucher → name → price → quantity → technician → service staff → confirm.
    keys->OnEnter(RzEdit9, [this] { EntryKeys::FocusFirst({RzEdit11, RzEdit1, RzEdit2}); });
    keys->OnEnter(RzEdit11, [this] { EntryKeys::FocusFirst({RzEdit1, RzEdit2}); });
    keys->OnEnterMoveOn({RzEdit1, RzEdit2, RzEdit5}, [this] {
        // With the picker open, one match is taken directly, several move the focus into the grid
        // and none does nothing. The return keeps the entry from being booked before a technician
        // is settled.
        if (YGjspanel->isVisibleTo(this)) {
            if (DBGridEh2->rowCount() == 1) RzBitBtn7Click();
            else if (DBGridEh2->rowCount() > 1) DBGridEh2->setFocus();
            return;
        }
        if (!EntryKeys::FocusFirst({RzEdit6})) RzBitBtn1Click();
    });
    keys->OnEnter(RzEdit6, [this] { RzBitBtn1Click(); });
    keys->OnEnter(DBGridEh2, [this] { RzBitBtn7Click(); });
}

// The focus is chosen here and not in the constructor, because the opener calls ShowPage between
// the two and each page has its own voucher box.
void TFxfsl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (PageControl->currentWidget() == TabSheet2 ? RzEdit9 : RzEdit8)->setFocus();
}

bool TFxfsl::eventFilter(QObject* watched, QEvent* event)
{
    // The double click opens the picker and is swallowed; passed on, it would make the line edit
    // select the word under the mouse.
    if (watched == RzEdit5 && event->type() == QEvent::MouseButtonDblClick) {
        RzBitBtn9Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the picker from what stands in the technician box, replacing the rows of an earlier
// search. The panel opens even without a match, so the operator sees an empty list and can leave
// it with 取消.
void TFxfsl::RzBitBtn9Click()
{
    QSqlQuery q = SearchTechnicians(m_desk.fdm, RzEdit5->text());
    DBGridEh2->setRowCount(0);
    while (q.next()) {
        const int row = DBGridEh2->rowCount();
        DBGridEh2->insertRow(row);
        for (int c = 0; c < 4; ++c) DBGridEh2->setItem(row, c, new QTableWidgetItem(q.value(c).toString().trimmed()));
    }
    // selectRow also makes the row current, and RzBitBtn7Click reads the current row, so 确定 or
    // Enter takes the first match without a further key.
    if (DBGridEh2->rowCount() > 0) DBGridEh2->selectRow(0);
    YGjspanel->show();
}

void TFxfsl::RzBitBtn7Click()
{
    const int row = DBGridEh2->currentRow();
    // An empty picker has no current row; the panel then stays open and the technician box keeps
    // its text.
    if (row < 0 || !DBGridEh2->item(row, 0)) return;
    RzEdit5->setText(DBGridEh2->item(row, 0)->text());
    YGjspanel->hide();
    FocusByKey(RzEdit5);
}

void TFxfsl::RzBitBtn8Click()
{
    RzEdit5->clear();
    YGjspanel->hide();
    RzEdit5->setFocus();
}

void TFxfsl::ShowPage(bool technician) { PageControl->setCurrentWidget(technician ? TabSheet2 : TabSheet1); }

// Checks and books the page's entry. The dialog closes only after a successful booking; a refused
// entry and a failed booking both leave it open with the typed text in place.
void TFxfsl::Confirm(bool technician)
{
    QLineEdit* voucher = technician ? RzEdit9 : RzEdit8;
    // Kept before any check, so the next dialog starts with it even after a refusal.
    m_desk.fdm.Ini().writeString(VoucherSection, voucher->text(), VoucherSection);
    WaitCursor hourglass;
    const LineEntryTyped typed = TypedOn(technician);
    OrderEntry entry;
    entry.technicianPage = technician;
    entry.tag = labsph->text();
    entry.item = labbm->text();
    entry.voucher = voucher->text();
    entry.priceText = typed.priceText;
    entry.quantityText = typed.quantityText;
    entry.technician = typed.technician;
    entry.serviceStaff = typed.serviceStaff;
    entry.requested = typed.requested;
    entry.overtime = typed.overtime;
    // The check returns either a message with the box it concerns or the finished booking, so
    // check.booking is used only once ok() has held.
    const OrderEntryCheck check = CheckOrderEntry(m_desk.fdm, m_desk.login.StationFlags, entry);
    if (!check.ok()) {
        // The wait cursor is given back before a message appears; otherwise the operator would
        // answer it under an hourglass.
        hourglass.release();
        TFWxts::ShowTip(check.message, this);
        QLineEdit* focus = nullptr;
        switch (check.field) {
        case OrderEntryCheck::Voucher: focus = voucher; break;
        case OrderEntryCheck::Price: focus = PriceBox(technician); break;
        case OrderEntryCheck::Quantity: focus = QuantityBox(technician); break;
        case OrderEntryCheck::Technician: focus = RzEdit5; break;
        case OrderEntryCheck::ServiceStaff: focus = ServiceBox(technician); break;
        case OrderEntryCheck::None: break;
        }
        // A disabled box cannot take the focus, for instance a price fixed by the catalogue, so
        // the focus then stays where it was.
        if (focus && focus->isEnabled()) focus->setFocus();
        return;
    }
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = BookItem(m_desk.fdm, context, check.booking);
    hourglass.release();
    if (!r.ok) {
        AskOrTell(r.message, 0);
        return;
    }
    // Kept for the opener, which reads BookedLineId after exec() has returned and selects that
    // line in its grid.
    m_bookedLineId = r.lastLineId();
    // A booking may succeed and still carry a message; it is shown, and the dialog closes all the
    // same.
    if (!r.message.isEmpty()) AskOrTell(r.message, 0);
    accept();
}
