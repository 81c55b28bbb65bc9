/*
 * Pairs window names with functions that build them and hands the list to CheckWindowSizes. The
 * makers draw on one data module, one set of rights with every flag on, and substitutes for login
 * and slip printing that do nothing, so no operator or printer is needed. They hold references to
 * the test's locals and build a window only when called, so those locals must outlive the check. A
 * new shared window needs its include and an entry in the list.
 */
#include "app/StatusWindow.h"
#include "customers/TFgdfk.h"
#include "customers/TFxgxymm.h"
#include "customers/TFxykh.h"
#include "customers/TFxykhgl.h"
#include "devices/TFICsz.h"
#include "dialogs/TFSqlServer.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "dialogs/TFxttx.h"
#include "login/LoginHost.h"
#include "login/TFlogin.h"
#include "login/TFmmxg.h"
#include "members/MemberPickList.h"
#include "members/MemberRangeFilter.h"
#include "members/TFcjjf.h"
#include "members/TFhycz.h"
#include "members/TFhyfk.h"
#include "members/TFhygl.h"
#include "members/TFhykgh.h"
#include "members/TFhykmm.h"
#include "members/TFhyqx.h"
#include "queries/TFczdcx.h"
#include "queries/TFfkfsmx.h"
#include "queries/TFhyxfph.h"
#include "queries/TFjfmxtj.h"
#include "queries/TFjzdtj.h"
#include "queries/TFkxfmx.h"
#include "queries/TFqtxfcx.h"
#include "queries/TFxfmxcx.h"
#include "queries/TFygtctj.h"
#include "rooms/RoomHistory.h"
#include "rooms/TFkfkfls.h"
#include "slips/PdmRep.h"
#include "support/DbFixture.h"
#include "support/WindowSizes.h"

namespace {

// Lets the login window be built without real rights or a log: loading rights succeeds for
// whatever operator is named, and log entries are dropped.
class NoLoginHost : public LoginHost {
public:
    QString ProgramFileName() const override { return QStringLiteral("Quillon"); }
    bool LoadOperatorRights(const QString&) override { return true; }
    void WriteSystemLog(const QString&, const QString&) override {}
};

// Every window of the shared code, made on an empty site, against the till's screen.
class WindowSizeTest : public DbTest {};
// Instantiated for SQLite alone, so the windows are built for one backend and no database server
// has to be running.
INSTANTIATE_TEST_SUITE_P(Db, WindowSizeTest, ::testing::Values(DbKind::Sqlite), BackendName);

// Gives the makers one return type whichever window they build. The caller owns the window, and
// QWidget's virtual destructor destroys it as the class it was made as.
template <typename W, typename... Args>
std::unique_ptr<QWidget> make(Args&&... args)
{
    // Forwarding passes f on as a reference, not a copy, and lets temporaries such as host() be
    // moved from.
    return std::make_unique<W>(std::forward<Args>(args)...);
}

TEST_P(WindowSizeTest, EverySharedWindowFitsTheTillsScreen)
{
    TFdm& f = *fdm;
    OperatorRights all;
    // Flag's result is written through unchecked, so it must know each name that Columns() gives.
    for (const QString& right : OperatorRights::Columns()) *all.Flag(right) = true;
    // Each call makes a new MemberHost. The rights are captured by reference and read at the call,
    // after the loop above has set them.
    const auto host = [&] { return MemberHost{f, QStringLiteral("A01"), QStringLiteral("0000"), true, {}, nullptr, all}; };
    NoLoginHost loginHost;
    const SlipPrint print = [](const SlipJob&) { return SlipResult{}; };
    // Codes such as XY0001 and ZD0001 are not stored by this test: a window must be buildable on a
    // code without a row.
    const QList<WindowMaker> makers{
        {"TFkfkfls", [&] { return make<TFkfkfls>(f, QStringLiteral("A01"), print, RoomHistoryOrder::ByTime); }},
        {"TFxgxymm", [&] { return make<TFxgxymm>(host(), QStringLiteral("XY0001"), QStringLiteral("华东公司")); }},
        {"TFxykh", [&] { return make<TFxykh>(host(), std::nullopt, std::function<void(const QString&)>{}); }},
        {"TFxykhgl", [&] { return make<TFxykhgl>(host(), all); }},
        {"TFgdfk", [&] { return make<TFgdfk>(host(), QStringLiteral("XY0001"), QStringLiteral("华东公司"), Money()); }},
        {"TFxttx", [&] { return make<TFxttx>(f); }},
        {"TFtip", [&] { return make<TFtip>(); }},
        {"TFSqlServer", [&] { return make<TFSqlServer>(f, true); }},
        {"TFWxts", [&] { return make<TFWxts>(); }},
        {"TFmmxg", [&] { return make<TFmmxg>(f, QStringLiteral("Admin")); }},
        {"TFlogin", [&] { return make<TFlogin>(f, loginHost); }},
        {"TFhycz", [&] { return make<TFhycz>(host()); }},
        {"TFzdjf", [&] { return make<TFzdjf>(f.Dialect()); }},
        {"TFzdye", [&] { return make<TFzdye>(f.Dialect()); }},
        {"TFhykgh", [&] { return make<TFhykgh>(host()); }},
        {"TFhyqx", [&] { return make<TFhyqx>(host()); }},
        {"TFhygl", [&] { return make<TFhygl>(host()); }},
        {"MemberPickList", [&] { return make<MemberPickList>(QList<PointsMember>{}); }},
        {"TFhyfk", [&] { return make<TFhyfk>(host()); }},
        {"TFcjjf", [&] { return make<TFcjjf>(host()); }},
        {"TFhykmm", [&] { return make<TFhykmm>(host()); }},
        {"TFICsz", [&] { return make<TFICsz>(f.Ini()); }},
        {"TFfkfsmx", [&] { return make<TFfkfsmx>(f); }},
        {"TFkxfmx", [&] { return make<TFkxfmx>(f, QStringLiteral("ZD0001")); }},
        {"TFhyxfph", [&] { return make<TFhyxfph>(host()); }},
        {"TFjzdtj", [&] { return make<TFjzdtj>(f); }},
        {"TFqtxfcx", [&] { return make<TFqtxfcx>(f); }},
        {"TFxfmxcx", [&] { return make<TFxfmxcx>(f); }},
        {"TFczdcx", [&] { return make<TFczdcx>(host()); }},
        {"TFjfmxtj", [&] { return make<TFjfmxtj>(host()); }},
        {"TFygtctj", [&] { return make<TFygtctj>(f); }},
        {"StatusWindow", [&] { return make<StatusWindow>(QStringLiteral("洗浴计费监控"), f); }},
    };
    // These four names have no maker above, so the check is told of them separately.
    CheckWindowSizes({"common"}, makers, {"MemberCardForm", "MemberRangeFilter", "QueryFrame", "LineQueryWindow"});
}

}  // namespace
