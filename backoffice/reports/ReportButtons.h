#pragma once
#include <QList>
#include <QString>

class QWidget;
class TFmain;

// One button of the report menu: the right that enables it and the window it opens. A heading
// has neither.
struct ReportButton {
    QString Name;     // objectName
    QString Caption;
    QString Right;    // UserQx column; empty for a heading
    void (*Open)(TFmain& main, QWidget* parent) = nullptr;
};

// The menu's buttons in the order they stand.
const QList<ReportButton>& ReportButtons();

// Each report window, opened modally if the operator holds its right (checked again here);
// without it the operator is told and nothing opens.
void OpenItemSalesReport(TFmain& main, QWidget* parent);      // 项目销售查询
void OpenPaymentDetailReport(TFmain& main, QWidget* parent);  // 付款方式明细
void OpenSettledBillReport(TFmain& main, QWidget* parent);    // 结账单查询
void OpenCommissionReport(TFmain& main, QWidget* parent);     // 服务提成查询
void OpenHandoverHistory(TFmain& main, QWidget* parent);      // 交班历史查询
void OpenDetailSummary(TFmain& main, QWidget* parent);        // 按明细综合统计
void OpenCategorySummary(TFmain& main, QWidget* parent);      // 按别综合统计
void OpenRefundReport(TFmain& main, QWidget* parent);         // 消费退单查询
void OpenMemberRankingReport(TFmain& main, QWidget* parent);  // 会员消费排行
void OpenItemRanking(TFmain& main, QWidget* parent);          // 消费项目排行
void OpenRoomCheckoutHistory(TFmain& main, QWidget* parent);  // 客房退房历史
void OpenCategoryRanking(TFmain& main, QWidget* parent);      // 项目类型排行
void OpenSystemLog(TFmain& main, QWidget* parent);            // 系统操作日志

// The report menu from the main window's button.
void OpenReportMenu(TFmain& main);

