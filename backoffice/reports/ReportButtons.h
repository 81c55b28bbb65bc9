#pragma once
#include <QList>
#include <QString>

class QWidget;
struct BackOfficeDesk;

// One button of the report menu: the right that enables it and the window it opens. A heading
// has neither.
struct ReportButton {
    QString Name;     // objectName
    QString Caption;
    QString Right;    // UserQx column; empty for a heading
    void (*Open)(const BackOfficeDesk& desk, QWidget* parent) = nullptr;
};

// The menu's buttons in the order they stand.
const QList<ReportButton>& ReportButtons();

// Each report window, opened modally if the operator holds its right (checked again here);
// without it the operator is told and nothing opens.
void OpenItemSalesReport(const BackOfficeDesk& desk, QWidget* parent);      // 项目销售查询
void OpenPaymentDetailReport(const BackOfficeDesk& desk, QWidget* parent);  // 付款方式明细
void OpenSettledBillReport(const BackOfficeDesk& desk, QWidget* parent);    // 结账单查询
void OpenCommissionReport(const BackOfficeDesk& desk, QWidget* parent);     // 服务提成查询
void OpenHandoverHistory(const BackOfficeDesk& desk, QWidget* parent);      // 交班历史查询
void OpenDetailSummary(const BackOfficeDesk& desk, QWidget* parent);        // 按明细综合统计
void OpenCategorySummary(const BackOfficeDesk& desk, QWidget* parent);      // 按别综合统计
void OpenRefundReport(const BackOfficeDesk& desk, QWidget* parent);         // 消费退单查询
void OpenMemberRankingReport(const BackOfficeDesk& desk, QWidget* parent);  // 会员消费排行
void OpenItemRanking(const BackOfficeDesk& desk, QWidget* parent);          // 消费项目排行
void OpenRoomCheckoutHistory(const BackOfficeDesk& desk, QWidget* parent);  // 客房退房历史
void OpenCategoryRanking(const BackOfficeDesk& desk, QWidget* parent);      // 项目类型排行
void OpenSystemLog(const BackOfficeDesk& desk, QWidget* parent);            // 系统操作日志

// The report menu from the main window's button.
void OpenReportMenu(const BackOfficeDesk& desk);

