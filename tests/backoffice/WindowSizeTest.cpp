/*
 * Builds the back office's windows one by one and hands them to a shared size check. A table pairs
 * each window's class name with a lambda that makes it, so nothing in the table is constructed
 * until its lambda is called. The lambdas refer to locals of the test (the desk, the main window,
 * the database and two helper objects), so the check has to run inside that same test. Windows
 * that edit a single record mostly get an empty code here.
 */
#include "BackOfficeFixture.h"
#include "catalogue/ItemForms.h"
#include "catalogue/TFbmgl.h"
#include "catalogue/TFfkfssz.h"
#include "catalogue/TFjldw.h"
#include "catalogue/TFqyxx.h"
#include "catalogue/TFxfxmsz.h"
#include "dictionaries/TFJkzdxx.h"
#include "dictionaries/TFdzlbxz.h"
#include "discounts/DiscountSchemeService.h"
#include "discounts/TFhydj.h"
#include "discounts/TFhydjxx.h"
#include "discounts/TFzkxx.h"
#include "discounts/TFzkxxsz.h"
#include "main/TFxttc.h"
#include "operators/TFczysz.h"
#include "operators/TFczyxx.h"
#include "operators/TFtjzkqx.h"
#include "parameters/TFxtcssz.h"
#include "remarks/TFxtsmsz.h"
#include "reports/RankingWindows.h"
#include "reports/TFcxbj.h"
#include "reports/TFjblscx.h"
#include "reports/TFxftdcx.h"
#include "reports/TFxtrztj.h"
#include "reports/pivot/TFjzdtj.h"
#include "reports/summary/TFlbzhtj.h"
#include "rooms/RoomDialogs.h"
#include "rooms/TFjffa.h"
#include "rooms/TFkfsz.h"
#include "slips/TemplateEditor.h"
#include "staff/TFygzl.h"
#include "staff/TFygzlxx.h"
#include "stations/TFsydsz.h"
#include "stations/TFsydxx.h"
#include "support/ProgramFolder.h"
#include "support/WindowSizes.h"
#include "tags/TFjbxmsz.h"
#include "tags/TFpltjsp.h"
#include "tags/TFspjfsz.h"
#include "tags/TFspsz.h"
#include "tags/TFsptj.h"

namespace {

// Every window of the back office, made on a fresh site with Admin logged in, against the till's
// screen.
class BackOfficeWindowSizeTest : public BackOfficeTest {};
// One run, on SQLite; the sizes are not measured again for another kind of database.
INSTANTIATE_TEST_SUITE_P(Db, BackOfficeWindowSizeTest, ::testing::Values(DbKind::Sqlite), BackendName);

// Gives every maker the same return type, whatever window it builds, so that the lambdas fit one
// list. The window type W is named by the caller and the argument types are deduced.
template <typename W, typename... Args>
std::unique_ptr<QWidget> make(Args&&... args)
{
    // Forwarding keeps an lvalue a reference. That matters for the main window and for levels,
    // which are widgets and cannot be copied. The caller owns the result and deletes it through
    // QWidget, whose destructor is virtual.
    return std::make_unique<W>(std::forward<Args>(args)...);
}

// Logs in, prepares what the constructors need, lists the makers and runs the check once over the
// whole list. A new window gets a row with its class name and a lambda with sample arguments.
TEST_P(BackOfficeWindowSizeTest, EveryBackOfficeWindowFitsTheTillsScreen)
{
    // Comes before the desk is taken, so the windows open for an operator with every right and not
    // for an empty login.
    LogInAsAdmin();
    TFmain& m = *main;
    const BackOfficeDesk desk = m.Desk();
    TFdm& f = *fdm;
    // Needed by the TFhydjxx maker, which takes an existing TFhydj beside the desk. It is separate
    // from the TFhydj that the table makes to be measured, and it must outlive the check.
    TFhydj levels(desk);
    // Stays empty here: TFtpxmxx is made for a package with no components yet. Like levels, it is
    // captured by reference.
    QList<PackageComponent> components;
    // The string is typed by hand and must match the class in the make call beside it; the
    // compiler does not compare the two. The TFmain row makes a second main window on the same
    // database, apart from the fixture's one.
    const QList<WindowMaker> makers{
        {"TFDesigner", [&] { return make<TFDesigner>(BuiltProgramFolder(), QStringLiteral("结帐单80")); }},
        {"TFjffa", [&] { return make<TFjffa>(desk, QString()); }},
        {"TFkfsz", [&] { return make<TFkfsz>(desk); }},
        {"TFkfxxsz", [&] { return make<TFkfxxsz>(desk, QString()); }},
        {"TFpltjkf", [&] { return make<TFpltjkf>(desk); }},
        {"TFkflxxx", [&] { return make<TFkflxxx>(desk, QString()); }},
        {"TFczyxx", [&] { return make<TFczyxx>(desk, QString()); }},
        {"TFtjzkqx", [&] { return make<TFtjzkqx>(desk, QStringLiteral("Admin"), QStringLiteral("系统管理员")); }},
        {"TFczysz", [&] { return make<TFczysz>(desk); }},
        {"TFsydxx", [&] { return make<TFsydxx>(desk, QString(), QString()); }},
        {"TFxtyzm", [&] { return make<TFxtyzm>(desk); }},
        {"TFsydsz", [&] { return make<TFsydsz>(desk); }},
        {"TFxtcssz", [&] { return make<TFxtcssz>(desk); }},
        {"TFdzlbxz", [&] { return make<TFdzlbxz>(desk); }},
        {"TFjkzdxxsz", [&] { return make<TFjkzdxxsz>(desk, QString()); }},
        {"TFJkzdxx", [&] { return make<TFJkzdxx>(desk); }},
        {"TFhydj", [&] { return make<TFhydj>(desk); }},
        {"TFzkxx", [&] { return make<TFzkxx>(desk, QStringLiteral("0000"), QStringLiteral("会员"), EntryTarget{}, QString()); }},
        {"TFhydjxx", [&] { return make<TFhydjxx>(desk, levels, VipKind); }},
        {"TFzkxxsz", [&] { return make<TFzkxxsz>(desk, VipKind, QStringLiteral("0000")); }},
        {"TFygzlxx", [&] { return make<TFygzlxx>(desk, QString()); }},
        {"TFygzl", [&] { return make<TFygzl>(desk); }},
        {"TFmain", [&] { return make<TFmain>(f); }},
        {"TFxttc", [&] { return make<TFxttc>(m); }},
        {"TFxtsmsz", [&] { return make<TFxtsmsz>(desk); }},
        {"TFbzsm", [&] { return make<TFbzsm>(desk); }},
        {"TFlbzhtj", [&] { return make<TFlbzhtj>(f, QStringLiteral("Admin"), [](const SlipJob&) {}); }},
        {"TFjzdtj", [&] { return make<backoffice::TFjzdtj>(f); }},
        {"TFjblscx", [&] { return make<TFjblscx>(f, SlipPrint()); }},
        {"TFxftdcx", [&] { return make<TFxftdcx>(f); }},
        {"TFcxbj", [&] { return make<TFcxbj>(desk); }},
        {"TFspxfphtj", [&] { return make<TFspxfphtj>(f); }},
        {"TFxmlxphtj", [&] { return make<TFxmlxphtj>(f); }},
        {"TFxtrztj", [&] { return make<TFxtrztj>(f); }},
        {"TFfkfsxx", [&] { return make<TFfkfsxx>(f, m, QString()); }},
        {"TFfkfssz", [&] { return make<TFfkfssz>(f, m); }},
        {"TFbmgl", [&] { return make<TFbmgl>(f, m); }},
        {"TFspqysz", [&] { return make<TFspqysz>(f, m); }},
        {"TFxfxmsz", [&] { return make<TFxfxmsz>(f, m); }},
        {"Tfxfxmxx", [&] { return make<Tfxfxmxx>(f, m, QString(), QString()); }},
        {"TFtpxmxx", [&] { return make<TFtpxmxx>(QStringLiteral("TC01"), QStringLiteral("套餐"), components); }},
        {"TFtpxmsz", [&] { return make<TFtpxmsz>(f, m, QString(), QString()); }},
        {"TFjldwxx", [&] { return make<TFjldwxx>(f, m); }},
        {"TFjldw", [&] { return make<TFjldw>(f, m); }},
        {"TFqyxx", [&] { return make<TFqyxx>(f, m, QString()); }},
        {"TFsptj", [&] { return make<TFsptj>(desk, QString()); }},
        {"TFjbxmxx", [&] { return make<TFjbxmxx>(desk, QString()); }},
        {"TFjbxmsz", [&] { return make<TFjbxmsz>(desk); }},
        {"TFpltjsp", [&] { return make<TFpltjsp>(desk); }},
        {"TFyzjssz", [&] { return make<TFyzjssz>(desk, QStringLiteral("MP01"), QStringLiteral("浴资")); }},
        {"TFspjfsz", [&] { return make<TFspjfsz>(desk); }},
        {"TFspsz", [&] { return make<TFspsz>(desk); }},
    };
    // The makers are called while the locals they capture are still alive. The four names in the
    // last list are those without a row in the table above.
    CheckWindowSizes({"backoffice"}, makers, {"RankingWindow", "CatalogueListWindow", "AreaListWindow", "ItemFormBase"});
}

}  // namespace
