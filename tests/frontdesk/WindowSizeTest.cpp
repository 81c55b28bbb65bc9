/*
 * Makes the cashier's windows one after another over a prepared room database and hands them to
 * CheckWindowSizes, which gets the source folder name, the makers and a short list of further
 * class names. Each maker is a name paired with a lambda, so no window exists until its lambda is
 * called. The lambdas capture the test's locals by reference: the database module, the login, the
 * desks' factories and two owner windows that dialogs are built on. They may therefore run only
 * while the test body is still on the stack. A window's name and the class built beside it have to
 * be kept in step by hand.
 */
#include "LoginTestSupport.h"
#include "RoomFixture.h"
#include "billmod/BillEdit.h"
#include "billmod/TFwtd.h"
#include "billmod/TFxghysk.h"
#include "billmod/TFxgxfsl.h"
#include "billmod/TFxgzkxz.h"
#include "billmod/TFzdxg.h"
#include "checkout/TFhysk.h"
#include "checkout/TFjzlpts.h"
#include "checkout/TFsfgdyz.h"
#include "checkout/TFsfjz.h"
#include "checkout/TFxykhjz.h"
#include "checkout/TFzkxz.h"
#include "handover/RunShiftHandover.h"
#include "handover/TFczyjb.h"
#include "login/TFczyyz.h"
#include "main/TFmain.h"
#include "orders/OrderDesk.h"
#include "orders/TFxfsl.h"
#include "orders/TFxftd.h"
#include "orders/TFxfxg.h"
#include "orders/TFxfzz.h"
#include "orders/TFzjxf.h"
#include "rooms/RoomDesk.h"
#include "rooms/TFdyylgl.h"
#include "rooms/TFfjyd.h"
#include "rooms/TFghkf.h"
#include "rooms/TFkfdj.h"
#include "rooms/TFkfqr.h"
#include "rooms/TFkfzjsp.h"
#include "rooms/TFkfztgl.h"
#include "rooms/TFqxkf.h"
#include "rooms/TFydfjdj.h"
#include "rooms/TFyfkgl.h"
#include "settings/TFbjqyxz.h"
#include "settings/TFsydxz.h"
#include "settings/TFsydyj.h"
#include "settings/TFxtsp.h"
#include "settings/TFxtsrf.h"
#include "slips/PdmRep.h"
#include "support/WindowSizes.h"
#include "tags/TFghsp.h"
#include "tags/TFhbsp.h"
#include "tags/TFjzspcf.h"
#include "tags/TFlhfp.h"
#include "tags/TFspcf.h"
#include "tags/TFspff.h"
#include "tags/TFspjs.h"
#include "tags/TFspxx.h"
#include "tags/TFtsp.h"
#include "tags/TagDesk.h"
#include "takeout/TFwmgl.h"
#include "takeout/TFwmsf.h"
#include "takeout/TakeoutDesk.h"

namespace {

// Every window of the cashier, made over the booking catalogue and the guest rooms, against the
// till's screen.
class FrontdeskWindowSizeTest : public RoomTest {};
// The parameter list holds SQLite alone, so these windows are built once and not again for a
// further backend.
INSTANTIATE_TEST_SUITE_P(Db, FrontdeskWindowSizeTest, ::testing::Values(DbKind::Sqlite), BackendName);

// Returning the base pointer gives the lambdas one common result type, whatever window they build.
// Arguments are forwarded, so a local such as f or verified reaches the constructor as the
// caller's own object, while a desk made in the call arrives as a temporary.
template <typename W, typename... Args>
std::unique_ptr<QWidget> make(Args&&... args)
{
    // The pointer to W converts to a pointer to QWidget here, so W must derive publicly from
    // QWidget. Deleting through the base is sound because QWidget's destructor is virtual.
    return std::make_unique<W>(std::forward<Args>(args)...);
}

TEST_P(FrontdeskWindowSizeTest, EveryCashierWindowFitsTheTillsScreen)
{
    TFdm& f = *fdm;
    // Filled by hand, because no login window is run first. Members not set here, the operator's
    // rights among them, keep their defaults.
    LoginState login;
    login.OperatorCode = QStringLiteral("Admin");
    login.StationCode = QStringLiteral("S01");
    login.AreaCode = QStringLiteral("01");
    login.ScratchTableName = QStringLiteral("LsAdmin");
    // This and the next three are factories and not shared desks: each call builds a new desk from
    // the same database module and login, so windows do not share one desk object. The empty
    // braces give the remaining parts their default values.
    const auto orders = [&] { return OrderDesk{f, login, {}, {}, {}}; };
    const auto tags = [&] { return TagDesk{f, login, {}, {}, {}, {}}; };
    const auto rooms = [&] { return RoomDesk{f, login}; };
    const auto takeout = [&] { return TakeoutDesk{f, login, {}}; };
    // The callback hands out a default SlipSession at each call. The object is a local of the test
    // because the TFczyjb maker passes it on by reference.
    TFDMRep slips(f, [] { return SlipSession{}; });
    const HandoverSession session{QStringLiteral("Admin"), QStringLiteral("系统管理员"), QStringLiteral("S01"),
                                  QStringLiteral("01"), true, true};
    // A variable and not a literal, since the TFczyyz maker passes it as a modifiable bool. The
    // area below is handed over in the same way, so both must outlive the windows made with them.
    bool verified = false;
    QString area = QStringLiteral("01");
    // Read once from the database server's clock, so the two windows that take a date get the same
    // day even when the test runs across midnight.
    const QDate today = f.ServerNow().date();
    // TFhysk and TFxghysk are built over another window, which must live on after the maker has
    // returned. These two pointers own those windows outside the lambdas; a window local to the
    // lambda would be destroyed on return and leave the dialog with a dangling reference.
    std::unique_ptr<TFsfjz> checkout;
    std::unique_ptr<TFzdxg> billEdit;
    // Carries an item code and nothing else. TFxgxfsl gets it together with an empty
    // BillUnderEdit, so that window is made without loading a bill.
    EditItemChoice item;
    item.code = QStringLiteral("MP01");
    // Building this list constructs no window. To add one, give its class name as text and a
    // lambda that returns it through make; anything the window refers to must be declared above
    // the list.
    const QList<WindowMaker> makers{
        {"TFczyjb", [&] { return make<TFczyjb>(f, slips, session); }},
        {"TFwmsf", [&] { return make<TFwmsf>(takeout()); }},
        {"TFwmgl", [&] { return make<TFwmgl>(takeout()); }},
        {"TFxfsl", [&] { return make<TFxfsl>(orders()); }},
        {"TFxfzz", [&] { return make<TFxfzz>(orders(), QStringLiteral("G2")); }},
        {"TFzjxf", [&] { return make<TFzjxf>(orders(), QStringLiteral("G2")); }},
        {"TFxftd", [&] { return make<TFxftd>(orders()); }},
        {"TFxfxg", [&] { return make<TFxfxg>(orders(), QString(), false); }},
        {"TFyfkgl", [&] { return make<TFyfkgl>(rooms(), QStringLiteral("101"), QStringLiteral("101")); }},
        {"TFydfjdj", [&] { return make<TFydfjdj>(rooms(), QString()); }},
        {"TFkfztgl", [&] { return make<TFkfztgl>(rooms(), QStringLiteral("101")); }},
        {"TFkfqr", [&] { return make<TFkfqr>(rooms()); }},
        {"TFkfzjsp", [&] { return make<TFkfzjsp>(rooms(), QString()); }},
        {"TFghkf", [&] { return make<TFghkf>(rooms(), QStringLiteral("301")); }},
        {"TFdyylgl", [&] { return make<TFdyylgl>(std::nullopt, exeDir(), [](const SlipJob&) { return true; }); }},
        {"TFkfdj", [&] { return make<TFkfdj>(rooms(), QStringLiteral("101"), QStringLiteral("标准间")); }},
        {"TFfjyd", [&] { return make<TFfjyd>(rooms()); }},
        {"TFqxkf", [&] { return make<TFqxkf>(rooms(), QStringLiteral("301")); }},
        {"TFxtsp", [&] { return make<TFxtsp>(f, QStringLiteral("Admin")); }},
        {"TFsydxz", [&] { return make<TFsydxz>(f, QStringLiteral("S01")); }},
        {"TFsydyj", [&] { return make<TFsydyj>(f.Ini()); }},
        {"TFxtsrf", [&] { return make<TFxtsrf>(f.Ini()); }},
        {"TFbjqyxz", [&] { return make<TFbjqyxz>(f, area); }},
        {"TFjzlpts", [&] { return make<TFjzlpts>(QStringList{QStringLiteral("G1")}); }},
        {"TFsfjz", [&] { return make<TFsfjz>(f, login, QStringLiteral("G1")); }},
        {"TFsfgdyz", [&] { return make<TFsfgdyz>(f, QStringLiteral("XY0001")); }},
        {"TFhysk",
         [&] {
             // Assigning here destroys the checkout left by an earlier call, so a TFhysk from that
             // call must be gone before the maker runs again.
             checkout = std::make_unique<TFsfjz>(f, login, QStringLiteral("G1"));
             return make<TFhysk>(*checkout);
         }},
        {"TFzkxz", [&] { return make<TFzkxz>(f, QStringLiteral("Admin"), today); }},
        {"TFxykhjz", [&] { return make<TFxykhjz>(f); }},
        {"TFwtd", [&] { return make<TFwtd>(f, login); }},
        {"TFxgzkxz", [&] { return make<TFxgzkxz>(f, QStringLiteral("Admin"), today); }},
        {"TFxghysk",
         [&] {
             // The same ownership as for TFhysk: the bill window is stored outside first, then the
             // dialog is made over it, and a second call replaces the first bill window.
             billEdit = std::make_unique<TFzdxg>(f, login, QStringLiteral("ZD0001"));
             return make<TFxghysk>(*billEdit);
         }},
        {"TFxgxfsl", [&] { return make<TFxgxfsl>(f, login, BillUnderEdit{}, item); }},
        {"TFzdxg", [&] { return make<TFzdxg>(f, login, QStringLiteral("ZD0001")); }},
        {"TFczyyz", [&] { return make<TFczyyz>(f, verified); }},
        {"TFmain", [&] { return make<TFmain>(f, LoneStation()); }},
        {"TFghsp", [&] { return make<TFghsp>(tags()); }},
        {"TFspff", [&] { return make<TFspff>(tags(), QStringLiteral("F01")); }},
        {"TFhbsp", [&] { return make<TFhbsp>(tags()); }},
        {"TFjzspcf", [&] { return make<TFjzspcf>(tags(), QStringLiteral("G1"), QStringLiteral("G2")); }},
        {"TFspxx", [&] { return make<TFspxx>(tags()); }},
        {"TFspcf", [&] { return make<TFspcf>(tags(), QStringLiteral("G1")); }},
        {"TFlhfp", [&] { return make<TFlhfp>(tags()); }},
        {"TFtsp", [&] { return make<TFtsp>(tags()); }},
        {"TFspjs", [&] { return make<TFspjs>(tags(), QStringLiteral("G2")); }},
    };
    // The names in the last list are classes that have no maker above.
    CheckWindowSizes({"frontdesk"}, makers, {"CodeChoiceDialog", "BillWindow", "LineEntryForm", "TagNumberDialog"});
}

}  // namespace
