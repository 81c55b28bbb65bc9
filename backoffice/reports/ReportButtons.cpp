/*
 * Ties each button of the report menu to the right it needs and to the function that opens its
 * window. The table in ReportButtons() carries a function pointer per button, and each of those
 * functions asks Allowed() first, so the check holds whoever calls it. The right's key therefore
 * stands twice, in the table and in the function, and both must change together. Windows take the
 * database module from the desk; the two history windows that print also receive a
 * ReportPrinter().
 */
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
#include "settings/BackOfficeDesk.h"
#include "queries/TFfkfsmx.h"
#include "queries/TFxfmxcx.h"
#include "queries/TFygtctj.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "settings/SettingsResult.h"
#include "slips/PdmRep.h"

namespace {
// Returns true silently when the operator holds the right; otherwise shows the refusal over parent
// before returning false, so callers simply do nothing more.
bool Allowed(const BackOfficeDesk& desk, const char* right, QWidget* parent)
{
    if (desk.login.OperatorRights.Has(QString::fromLatin1(right))) return true;
    TFWxts::ShowTip(NoRightText, parent);
    return false;
}

// Reports print through the program's slip module.
SlipPrint ReportPrinter()
{
    // The lambda captures nothing and looks up FDMRep and the active window at each print, not
    // when the report opens. The result thus appears over whichever window is active by then.
    return [](const SlipJob& job) {
        // Without a slip module the job ends with a default SlipResult and no message is shown
        // from here.
        if (!FDMRep) return SlipResult{};
        const SlipResult result = FDMRep->PrintJob(job);
        TFDMRep::ShowResult(result, QApplication::activeWindow());
        return result;
    };
}
}  // namespace

void OpenItemSalesReport(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "xmxscx", parent)) RunModal<TFxfmxcx>(desk.fdm, parent);
}

void OpenPaymentDetailReport(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "fkfsmx", parent)) RunModal<TFfkfsmx>(desk.fdm, parent);
}

void OpenSettledBillReport(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "jzdcx", parent)) OpenSettledBillStatistics(desk.fdm, parent);
}

void OpenCommissionReport(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "fwtccx", parent)) RunModal<TFygtctj>(desk.fdm, parent);
}

void OpenHandoverHistory(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "czy_JBls", parent)) RunModal<TFjblscx>(desk.fdm, ReportPrinter(), parent);
}

void OpenDetailSummary(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "yyzhtj", parent)) OpenBusinessSummary(desk.fdm, desk.login.OperatorCode, parent);
}

void OpenCategorySummary(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "yyzhtj", parent)) OpenBusinessSummary(desk.fdm, desk.login.OperatorCode, parent);
}

void OpenRefundReport(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "xftdcx", parent)) RunModal<TFxftdcx>(desk.fdm, parent);
}

void OpenMemberRankingReport(const BackOfficeDesk& desk, QWidget* parent)
{
    // Leaves before the host is built, so a refused operator causes no work on it.
    if (!Allowed(desk, "hyphtj", parent)) return;
    try {
        // The host is a local handed on by name: it lives until OpenMemberRanking returns.
        // Building it stands inside the try too, so a DbError from either step becomes a tip
        // instead of leaving the button's handler.
        MemberHost host = BackOfficeMemberHost(desk);
        OpenMemberRanking(host, parent);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), parent);
    }
}

void OpenItemRanking(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "spphtj", parent)) RunModal<TFspxfphtj>(desk.fdm, parent);
}

void OpenRoomCheckoutHistory(const BackOfficeDesk& desk, QWidget* parent)
{
    // The room history also needs the operator's code, the printer and its starting order, here by
    // room type.
    if (Allowed(desk, "kfjl", parent))
        RunModal<TFkfkfls>(desk.fdm, desk.login.OperatorCode, ReportPrinter(), RoomHistoryOrder::ByRoomType, parent);
}

void OpenCategoryRanking(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "xmfltj", parent)) RunModal<TFxmlxphtj>(desk.fdm, parent);
}

void OpenSystemLog(const BackOfficeDesk& desk, QWidget* parent)
{
    if (Allowed(desk, "rztj", parent)) RunModal<TFxtrztj>(desk.fdm, parent);
}

const QList<ReportButton>& ReportButtons()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid and the order below is the menu's order.
    static const QList<ReportButton> buttons = [] {
        struct Entry { const char* name; const char* caption; const char* right; void (*open)(const BackOfficeDesk&, QWidget*); };
        // Headings have an empty right and a null open function: test Open before calling it.
        // Captions are read as UTF-8, names and rights as Latin-1, so the latter two must stay
        // plain ASCII.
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

void OpenReportMenu(const BackOfficeDesk& desk)
{
    // No right is asked for the menu itself; each report checks its own.
    RunModal<TFcxbj>(desk, desk.parent);
}
