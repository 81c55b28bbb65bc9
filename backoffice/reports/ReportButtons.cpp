#include "ReportButtons.h"
#include "TFcxbj.h"
#include "TFjblscx.h"
#include "TFxftdcx.h"
#include "TFxtrztj.h"
#include "RankingWindows.h"
#include "StatisticsWindows.h"
#include "members/BackOfficeMembers.h"
#include "queries/OpenMemberRanking.h"
#include "app/RunModal.h"
#include <QApplication>
#include "main/TFmain.h"
#include "queries/TFfkfsmx.h"
#include "queries/TFxfmxcx.h"
#include "queries/TFygtctj.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "settings/SettingsResult.h"
#include "slips/PdmRep.h"

namespace {
bool Allowed(TFmain& main, const char* right, QWidget* parent)
{
    if (main.OperatorRights.Has(QString::fromLatin1(right))) return true;
    TFWxts::ShowTip(NoRightText, parent);
    return false;
}

// Reports print through the program's slip module.
SlipPrint ReportPrinter()
{
    return [](const SlipJob& job) {
        if (!FDMRep) return SlipResult{};
        const SlipResult result = FDMRep->PrintJob(job);
        TFDMRep::ShowResult(result, QApplication::activeWindow());
        return result;
    };
}
}  // namespace

void OpenItemSalesReport(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "xmxscx", parent)) RunModal<TFxfmxcx>(main.Data(), parent);
}

void OpenPaymentDetailReport(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "fkfsmx", parent)) RunModal<TFfkfsmx>(main.Data(), parent);
}

void OpenSettledBillReport(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "jzdcx", parent)) OpenSettledBillStatistics(main.Data(), parent);
}

void OpenCommissionReport(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "fwtccx", parent)) RunModal<TFygtctj>(main.Data(), parent);
}

void OpenHandoverHistory(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "czy_JBls", parent)) RunModal<TFjblscx>(main.Data(), ReportPrinter(), parent);
}

void OpenDetailSummary(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "yyzhtj", parent)) OpenBusinessSummary(main.Data(), main.OperatorCode, parent);
}

void OpenCategorySummary(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "yyzhtj", parent)) OpenBusinessSummary(main.Data(), main.OperatorCode, parent);
}

void OpenRefundReport(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "xftdcx", parent)) RunModal<TFxftdcx>(main.Data(), parent);
}

void OpenMemberRankingReport(TFmain& main, QWidget* parent)
{
    if (!Allowed(main, "hyphtj", parent)) return;
    try {
        MemberHost host = BackOfficeMemberHost(main);
        OpenMemberRanking(host, parent);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), parent);
    }
}

void OpenItemRanking(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "spphtj", parent)) RunModal<TFspxfphtj>(main.Data(), parent);
}

void OpenRoomCheckoutHistory(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "kfjl", parent))
        RunModal<TFkfkfls>(main.Data(), main.OperatorCode, ReportPrinter(), RoomHistoryOrder::ByRoomType, parent);
}

void OpenCategoryRanking(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "xmfltj", parent)) RunModal<TFxmlxphtj>(main.Data(), parent);
}

void OpenSystemLog(TFmain& main, QWidget* parent)
{
    if (Allowed(main, "rztj", parent)) RunModal<TFxtrztj>(main.Data(), parent);
}

const QList<ReportButton>& ReportButtons()
{
    static const QList<ReportButton> buttons = [] {
        struct Entry { const char* name; const char* caption; const char* right; void (*open)(TFmain&, QWidget*); };
        const Entry entries[] = {
            {"RzBmpButton9", "数据查询", "", nullptr},
            {"RzBmpButton12", "项目销售查询", "xmxscx", &OpenItemSalesReport},
            {"RzBmpButton15", "付款方式明细", "fkfsmx", &OpenPaymentDetailReport},
            {"RzBmpButton17", "结账单查询", "jzdcx", &OpenSettledBillReport},
            {"RzBmpButton16", "服务提成查询", "fwtccx", &OpenCommissionReport},
            {"RzBmpButton1", "交班历史查询", "czy_JBls", &OpenHandoverHistory},
            {"RzBmpButton10", "决策分析", "", nullptr},
            {"RzBmpButton2", "按明细综合统计", "yyzhtj", &OpenDetailSummary},
            {"RzBmpButton4", "按别综合统计", "yyzhtj", &OpenCategorySummary},
            {"RzBmpButton3", "消费退单查询", "xftdcx", &OpenRefundReport},
            {"RzBmpButton18", "会员消费排行", "hyphtj", &OpenMemberRankingReport},
            {"RzBmpButton11", "其它分析", "", nullptr},
            {"RzBmpButton19", "消费项目排行", "spphtj", &OpenItemRanking},
            {"RzBmpButton13", "客房退房历史", "kfjl", &OpenRoomCheckoutHistory},
            {"RzBmpButton21", "项目类型排行", "xmfltj", &OpenCategoryRanking},
            {"RzBmpButton24", "系统操作日志", "rztj", &OpenSystemLog},
        };
        QList<ReportButton> list;
        for (const Entry& e : entries)
            list.append({QString::fromLatin1(e.name), QString::fromUtf8(e.caption), QString::fromLatin1(e.right), e.open});
        return list;
    }();
    return buttons;
}

void OpenReportMenu(TFmain& main)
{
    RunModal<TFcxbj>(main, &main);
}
