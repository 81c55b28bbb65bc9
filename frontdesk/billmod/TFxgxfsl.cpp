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
    : QDialog(parent), m_fdm(fdm), m_login(login), m_bill(bill)
{
    setObjectName(QStringLiteral("TFxgxfsl"));
    setWindowTitle(QStringLiteral("消费数量"));
    const QString price = item.price.toString();
    PageControl = Named(new QStackedWidget(this), "PageControl");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");

    labxmmc = Named(new QLabel(item.name), "labxmmc");
    RzEdit3 = Named(new QLineEdit(price), "RzEdit3");
    RzEdit4 = Named(new QLineEdit(QStringLiteral("1")), "RzEdit4");
    RzEdit7 = Named(new QLineEdit, "RzEdit7");
    labdw = Named(new QLabel(item.unit), "labdw");
    const LinePageButtons quantityButtons =
        MakeLinePageButtons(this, "RzBitBtn3", "RzBitBtn4", [this] { RzBitBtn3Click(); });
    RzBitBtn3 = quantityButtons.confirm;
    RzBitBtn4 = quantityButtons.cancel;
    auto* f1 = new QFormLayout(TabSheet1);
    f1->addRow(QStringLiteral("消费项目："), labxmmc);
    f1->addRow(QStringLiteral("项目单价："), RzEdit3);
    f1->addRow(QStringLiteral("项目数量："), RzEdit4);
    f1->addRow(QString(), labdw);
    f1->addRow(QStringLiteral("服务工号："), RzEdit7);
    f1->addRow(RzBitBtn3, RzBitBtn4);

    labmc = Named(new QLabel(item.name), "labmc");
    RzEdit1 = Named(new QLineEdit(price), "RzEdit1");
    RzEdit2 = Named(new QLineEdit(QStringLiteral("1")), "RzEdit2");
    RzEdit5 = Named(new QLineEdit, "RzEdit5");
    RzEdit6 = Named(new QLineEdit, "RzEdit6");
    const TechnicianFlags flags = MakeTechnicianFlags();
    RzCheckBox1 = flags.requested;
    RzCheckBox2 = flags.overtime;
    labjsdw = Named(new QLabel(item.unit), "labjsdw");
    const LinePageButtons technicianButtons =
        MakeLinePageButtons(this, "RzBitBtn1", "RzBitBtn2", [this] { RzBitBtn1Click(); });
    RzBitBtn1 = technicianButtons.confirm;
    RzBitBtn2 = technicianButtons.cancel;
    auto* f2 = new QFormLayout(TabSheet2);
    f2->addRow(QStringLiteral("消费项目："), labmc);
    f2->addRow(QStringLiteral("项目单价："), RzEdit1);
    f2->addRow(QStringLiteral("项目数量："), RzEdit2);
    f2->addRow(QString(), labjsdw);
    f2->addRow(QStringLiteral("技师工号："), RzEdit5);
    f2->addRow(QStringLiteral("服务工号："), RzEdit6);
    f2->addRow(QStringLiteral("上钟属性："), RzCheckBox1);
    f2->addRow(QString(), RzCheckBox2);
    f2->addRow(RzBitBtn1, RzBitBtn2);
    PageControl->addWidget(TabSheet1);
    PageControl->addWidget(TabSheet2);
    labsph = Named(new QLabel(bill.tag, this), "labsph");
    labbm = Named(new QLabel(item.code, this), "labbm");
    labsph->hide();
    labbm->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    RzEdit3->setEnabled(item.marketPrice);
    RzEdit1->setEnabled(item.marketPrice);
    PageControl->setCurrentWidget(item.technicianItem ? TabSheet2 : TabSheet1);

    auto* keys = new EntryKeys(this);
    OnLinePageKeys(*keys, PageControl, TabSheet2, RzCheckBox1, RzCheckBox2, [this](bool technician) { confirm(technician); });
    for (QLineEdit* box : {RzEdit3, RzEdit4, RzEdit1, RzEdit2}) keys->AcceptOnly(box, QStringLiteral(".-"));
    // 数量: price → quantity → service staff → confirm; 技师: price → quantity → technician →
    // service staff → confirm.
    keys->OnEnterMoveOn({RzEdit3, RzEdit4, RzEdit7}, [this] { RzBitBtn3Click(); });
    keys->OnEnterMoveOn({RzEdit1, RzEdit2, RzEdit5, RzEdit6}, [this] { RzBitBtn1Click(); });
    (item.technicianItem ? RzEdit2 : RzEdit4)->setFocus();
}

void TFxgxfsl::RzBitBtn3Click() { confirm(false); }
void TFxgxfsl::RzBitBtn1Click() { confirm(true); }

void TFxgxfsl::confirm(bool technician)
{
    EditAddedItem item;
    item.technicianPage = technician;
    item.itemCode = labbm->text();
    item.priceText = (technician ? RzEdit1 : RzEdit3)->text();
    item.quantityText = (technician ? RzEdit2 : RzEdit4)->text();
    item.technician = technician ? RzEdit5->text() : QString();
    item.serviceStaff = (technician ? RzEdit6 : RzEdit7)->text();
    item.requested = technician && RzCheckBox1->isChecked();
    item.overtime = technician && RzCheckBox2->isChecked();
    EditAddResult result;
    try {
        WaitCursor hourglass;
        result = AddEditedLine(m_fdm, m_bill, m_login.ScratchTableName, m_login.OperatorCode, item);
    } catch (const DbError& e) {
        result.message = e.message();
    }
    if (!result.ok()) {
        TFWxts::ShowTip(result.message, this);
        return;
    }
    m_login.CurrentCode = result.lineId;
    accept();
}
