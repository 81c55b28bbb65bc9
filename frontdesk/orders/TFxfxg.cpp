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

TFxfxg::TFxfxg(OrderDesk desk, bool mayEditSent, QWidget* parent) : QDialog(parent), m_desk(desk), m_mayEditSent(mayEditSent)
{
    setObjectName(QStringLiteral("TFxfxg"));
    setWindowTitle(QStringLiteral("消费修改"));
    PageControl = Named(new QStackedWidget(this), "PageControl");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    labxmmc = Named(new QLabel, "labxmmc");
    RzEdit3 = Named(new QLineEdit, "RzEdit3");
    RzEdit4 = Named(new QLineEdit, "RzEdit4");
    RzEdit7 = Named(new QLineEdit, "RzEdit7");
    labdw = Named(new QLabel, "labdw");
    const LinePageButtons quantityButtons =
        MakeLinePageButtons(this, "RzBitBtn3", "RzBitBtn4", [this] { RzBitBtn3Click(); });
    RzBitBtn3 = quantityButtons.confirm;
    RzBitBtn4 = quantityButtons.cancel;
    auto* f1 = new QFormLayout(TabSheet1);
    f1->addRow(QStringLiteral("消费项目："), labxmmc);
    f1->addRow(QStringLiteral("项目单价："), RzEdit3);
    f1->addRow(QStringLiteral("项目数量："), RzEdit4);
    f1->addRow(labdw);
    f1->addRow(QStringLiteral("服务工号："), RzEdit7);
    f1->addRow(RzBitBtn3, RzBitBtn4);

    labmc = Named(new QLabel, "labmc");
    RzEdit1 = Named(new QLineEdit, "RzEdit1");
    RzEdit2 = Named(new QLineEdit, "RzEdit2");
    RzEdit5 = Named(new QLineEdit, "RzEdit5");
    RzEdit6 = Named(new QLineEdit, "RzEdit6");
    const TechnicianFlags flags = MakeTechnicianFlags();
    RzCheckBox1 = flags.requested;
    RzCheckBox2 = flags.overtime;
    labjsdw = Named(new QLabel, "labjsdw");
    const LinePageButtons technicianButtons =
        MakeLinePageButtons(this, "RzBitBtn1", "RzBitBtn2", [this] { RzBitBtn1Click(); });
    RzBitBtn1 = technicianButtons.confirm;
    RzBitBtn2 = technicianButtons.cancel;
    auto* f2 = new QFormLayout(TabSheet2);
    f2->addRow(QStringLiteral("消费项目："), labmc);
    f2->addRow(QStringLiteral("项目单价："), RzEdit1);
    f2->addRow(QStringLiteral("项目数量："), RzEdit2);
    f2->addRow(labjsdw);
    f2->addRow(QStringLiteral("技师工号："), RzEdit5);
    f2->addRow(QStringLiteral("服务工号："), RzEdit6);
    f2->addRow(RzCheckBox1, RzCheckBox2);
    f2->addRow(new QLabel(QStringLiteral("← 键可选择点钟,再次按可取消;→ 键可选择加班,再次按可取消。")));
    f2->addRow(RzBitBtn1, RzBitBtn2);
    PageControl->addWidget(TabSheet1);
    PageControl->addWidget(TabSheet2);

    labsph = Named(new QLabel(this), "labsph");
    labbm = Named(new QLabel(this), "labbm");
    labsl = Named(new QLabel(this), "labsl");
    for (QLabel* hidden : {labsph, labbm, labsl}) hidden->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    auto* keys = new EntryKeys(this);
    OnLinePageKeys(*keys, PageControl, TabSheet2, RzCheckBox1, RzCheckBox2, [this](bool technician) { confirm(technician); });
    for (QLineEdit* box : {RzEdit4, RzEdit2}) keys->AcceptOnly(box, QStringLiteral(".-"));
    keys->OnEnterMoveOn({RzEdit3, RzEdit4, RzEdit7}, [this] { RzBitBtn3Click(); });
    keys->OnEnterMoveOn({RzEdit1, RzEdit2, RzEdit5, RzEdit6}, [this] { RzBitBtn1Click(); });
}

void TFxfxg::ShowPage(bool technician)
{
    PageControl->setCurrentWidget(technician ? TabSheet2 : TabSheet1);
    const bool marketPrice =
        m_desk.fdm.Scalar(QStringLiteral("SELECT xmsjsp FROM Xfxm WHERE Xmbm = ?"), {labbm->text().trimmed()}).toBool();
    (technician ? RzEdit1 : RzEdit3)->setEnabled(marketPrice);
}

void TFxfxg::RzBitBtn3Click() { confirm(false); }
void TFxfxg::RzBitBtn1Click() { confirm(true); }

void TFxfxg::confirm(bool technician)
{
    WaitCursor hourglass;
    LineEdit edit;
    edit.lineId = m_desk.login.CurrentCode;
    edit.priceText = (technician ? RzEdit1 : RzEdit3)->text();
    edit.quantityText = (technician ? RzEdit2 : RzEdit4)->text();
    edit.serviceStaff = (technician ? RzEdit6 : RzEdit7)->text();
    edit.technicianPage = technician;
    edit.requested = RzCheckBox1->isChecked();
    edit.overtime = RzCheckBox2->isChecked();
    BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = EditLine(m_desk.fdm, context, edit, m_mayEditSent);
    hourglass.release();
    if (!r.ok) {
        TFWxts::ShowTip(r.message, this);
        return;
    }
    accept();
}
