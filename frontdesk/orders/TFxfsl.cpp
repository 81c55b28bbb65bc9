#include "TFxfsl.h"
#include "OrderEntryCheck.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString VoucherSection = QStringLiteral("XDH");
}

TFxfsl::TFxfsl(OrderDesk desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("TFxfsl"));
    setWindowTitle(QStringLiteral("添加消费"));
    const auto named = [](auto* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); return w; };
    PageControl = named(new QStackedWidget(this), "PageControl");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    RzEdit8 = named(new QLineEdit, "RzEdit8");
    RzEdit10 = named(new QLineEdit, "RzEdit10");
    RzEdit3 = named(new QLineEdit, "RzEdit3");
    RzEdit4 = named(new QLineEdit(QStringLiteral("1")), "RzEdit4");
    RzEdit7 = named(new QLineEdit, "RzEdit7");
    labdw = named(new QLabel, "labdw");
    RzCheckBox3 = named(new QCheckBox(QStringLiteral("同步后台")), "RzCheckBox3");
    RzBitBtn3 = named(new QPushButton(QStringLiteral("确认[F2]")), "RzBitBtn3");
    RzBitBtn4 = named(new QPushButton(QStringLiteral("取消[Esc]")), "RzBitBtn4");
    auto* f1 = new QFormLayout(TabSheet1);
    f1->addRow(QStringLiteral("单据编号："), RzEdit8);
    f1->addRow(QStringLiteral("消费项目："), RzEdit10);
    f1->addRow(QStringLiteral("项目单价："), RzEdit3);
    f1->addRow(QStringLiteral("项目数量："), RzEdit4);
    f1->addRow(labdw, RzCheckBox3);
    f1->addRow(QStringLiteral("服务工号："), RzEdit7);
    f1->addRow(RzBitBtn3, RzBitBtn4);

    RzEdit9 = named(new QLineEdit, "RzEdit9");
    RzEdit11 = named(new QLineEdit, "RzEdit11");
    RzEdit1 = named(new QLineEdit, "RzEdit1");
    RzEdit2 = named(new QLineEdit(QStringLiteral("1")), "RzEdit2");
    RzEdit5 = named(new QLineEdit, "RzEdit5");
    RzEdit6 = named(new QLineEdit, "RzEdit6");
    RzCheckBox1 = named(new QCheckBox(QStringLiteral("点钟[←]")), "RzCheckBox1");
    RzCheckBox2 = named(new QCheckBox(QStringLiteral("加班[→]")), "RzCheckBox2");
    labjsdw = named(new QLabel, "labjsdw");
    RzCheckBox4 = named(new QCheckBox(QStringLiteral("同步后台")), "RzCheckBox4");
    RzBitBtn1 = named(new QPushButton(QStringLiteral("确认[F2]")), "RzBitBtn1");
    RzBitBtn2 = named(new QPushButton(QStringLiteral("取消[Esc]")), "RzBitBtn2");
    auto* f2 = new QFormLayout(TabSheet2);
    f2->addRow(QStringLiteral("单据编号："), RzEdit9);
    f2->addRow(QStringLiteral("消费项目："), RzEdit11);
    f2->addRow(QStringLiteral("项目单价："), RzEdit1);
    f2->addRow(QStringLiteral("项目数量："), RzEdit2);
    f2->addRow(labjsdw, RzCheckBox4);
    f2->addRow(QStringLiteral("技师工号："), RzEdit5);
    f2->addRow(QStringLiteral("服务工号："), RzEdit6);
    f2->addRow(QStringLiteral("上钟属性："), RzCheckBox1);
    f2->addRow(QString(), RzCheckBox2);
    f2->addRow(new QLabel(QStringLiteral("← 键可选择点钟,再次按可取消;→ 键可选择加班,再次按可取消。")));
    f2->addRow(RzBitBtn1, RzBitBtn2);
    PageControl->addWidget(TabSheet1);
    PageControl->addWidget(TabSheet2);
    labsph = named(new QLabel(this), "labsph");
    labbm = named(new QLabel(this), "labbm");
    labsph->hide();
    labbm->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    const QString voucher = m_desk.fdm.Ini().readString(VoucherSection, QString(), VoucherSection);
    RzEdit8->setText(voucher);
    RzEdit9->setText(voucher);
    RzEdit7->setEnabled(m_desk.login.StationFlags.sy_fwgh);
    RzEdit6->setEnabled(m_desk.login.StationFlags.sy_fwgh);

    connect(RzBitBtn3, &QPushButton::clicked, this, &TFxfsl::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxfsl::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFxfsl::ShowPage(bool technician) { PageControl->setCurrentWidget(technician ? TabSheet2 : TabSheet1); }

void TFxfsl::RzBitBtn3Click() { confirm(false); }
void TFxfsl::RzBitBtn1Click() { confirm(true); }

void TFxfsl::confirm(bool technician)
{
    QLineEdit* voucher = technician ? RzEdit9 : RzEdit8;
    // Kept before any check, so the next dialog starts with it even after a refusal.
    m_desk.fdm.Ini().writeString(VoucherSection, voucher->text(), VoucherSection);
    WaitCursor hourglass;
    OrderEntry entry;
    entry.technicianPage = technician;
    entry.tag = labsph->text();
    entry.item = labbm->text();
    entry.voucher = voucher->text();
    entry.priceText = (technician ? RzEdit1 : RzEdit3)->text();
    entry.quantityText = (technician ? RzEdit2 : RzEdit4)->text();
    entry.technician = RzEdit5->text();
    entry.serviceStaff = (technician ? RzEdit6 : RzEdit7)->text();
    entry.requested = RzCheckBox1->isChecked();
    entry.overtime = RzCheckBox2->isChecked();
    const OrderEntryCheck check = CheckOrderEntry(m_desk.fdm, m_desk.login.StationFlags, entry);
    if (!check.ok()) {
        hourglass.release();
        TFWxts::ShowTip(check.message, this);
        QLineEdit* focus = nullptr;
        switch (check.field) {
        case OrderEntryCheck::Voucher: focus = voucher; break;
        case OrderEntryCheck::Price: focus = technician ? RzEdit1 : RzEdit3; break;
        case OrderEntryCheck::Quantity: focus = technician ? RzEdit2 : RzEdit4; break;
        case OrderEntryCheck::Technician: focus = RzEdit5; break;
        case OrderEntryCheck::ServiceStaff: focus = technician ? RzEdit6 : RzEdit7; break;
        case OrderEntryCheck::None: break;
        }
        if (focus && focus->isEnabled()) focus->setFocus();
        return;
    }
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = BookItem(m_desk.fdm, context, check.booking);
    hourglass.release();
    if (!r.ok) {
        TFdm::AskOrTell(r.message, 0);
        return;
    }
    m_desk.login.CurrentCode = r.lastLineId();
    accept();
}
