// The house rules of the code base, read from the sources: which folder may include which, and
// that windows leave writing to the services. A broken rule names the file that breaks it.
#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
const QString Root = QStringLiteral(QOL_SOURCE_DIR);

QStringList SourcesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(Root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Relative(const QString& path) { return QDir(Root).relativeFilePath(path); }

// The quoted includes of a source file.
QStringList QuotedIncludes(const QString& path)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList names;
    for (auto m = include.globalMatch(Read(path)); m.hasNext();) names << m.next().captured(1);
    return names;
}

// Where a quoted include of `file` lands, searched as the build searches: beside the file, then in
// each of the include roots; empty when it is in none of them.
QString Resolve(const QString& file, const QString& name, const QStringList& roots)
{
    QStringList places{QFileInfo(file).absolutePath()};
    for (const QString& r : roots) places << Root + u'/' + r;
    for (const QString& place : places) {
        const QFileInfo candidate(place + u'/' + name);
        if (candidate.exists()) return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return {};
}

// Every include of the files under `folder` that lands outside the folders it may use.
QStringList IncludesOutside(const QString& folder, const QStringList& roots, const QStringList& allowed)
{
    QStringList breaks;
    for (const QString& file : SourcesUnder(folder)) {
        for (const QString& name : QuotedIncludes(file)) {
            const QString target = Resolve(file, name, roots);
            const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const QString& a) {
                return target.startsWith(QDir::cleanPath(Root + u'/' + a) + u'/');
            });
            if (!inside) breaks << Relative(file) + QStringLiteral(" includes \"") + name + u'"';
        }
    }
    return breaks;
}

struct FloorRule {
    const char* folder;
    QStringList roots;    // the include roots its build searches
    QStringList allowed;  // the folders its includes may land in
};

void PrintTo(const FloorRule& rule, std::ostream* os) { *os << rule.folder; }

class HouseRulesTest : public ::testing::TestWithParam<FloorRule> {};

TEST_P(HouseRulesTest, IncludesStayOnTheirFloor)
{
    const FloorRule& rule = GetParam();
    ASSERT_TRUE(QFileInfo(Root + u'/' + rule.folder).isDir()) << rule.folder;
    const QStringList breaks = IncludesOutside(rule.folder, rule.roots, rule.allowed);
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// A program uses common/ and itself, never another program; common/ never reaches up; the data
// module needs nothing of common/ but System.ini's GBK text.
INSTANTIATE_TEST_SUITE_P(
    Floors, HouseRulesTest,
    ::testing::Values(FloorRule{"frontdesk", {"frontdesk", "common"}, {"frontdesk", "common"}},
                      FloorRule{"backoffice", {"backoffice", "common"}, {"backoffice", "common"}},
                      FloorRule{"monitor", {"monitor", "common"}, {"monitor", "common"}},
                      FloorRule{"common", {"common"}, {"common"}},
                      FloorRule{"common/data", {"common"}, {"common/data", "common/text"}}),
    [](const ::testing::TestParamInfo<FloorRule>& info) {
        return QString::fromLatin1(info.param.folder).replace(u'/', u'_').toStdString();
    });

// The back office's windows reach the main window only through BackOfficeDesk: no area folder
// includes backoffice/main, which launches them.
TEST(HouseRules, BackOfficeAreasDoNotReachUpToTheMainWindow)
{
    QStringList areas = QDir(Root + QStringLiteral("/backoffice")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(areas.removeOne(QStringLiteral("main")));
    QStringList allowed{QStringLiteral("common")};
    for (const QString& area : areas) allowed << QStringLiteral("backoffice/") + area;
    QStringList breaks;
    for (const QString& area : areas)
        breaks << IncludesOutside(QStringLiteral("backoffice/") + area,
                                  {QStringLiteral("backoffice"), QStringLiteral("common")}, allowed);
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// A window is a source whose header declares a class over a Qt window or widget.
bool IsWindowSource(const QString& cppPath)
{
    static const QRegularExpression window(
        QStringLiteral(R"(class\s+\w+\s*(final\s*)?:\s*public\s+Q(Dialog|Widget|MainWindow|Frame)\b)"));
    const QString header = cppPath.chopped(4) + QStringLiteral(".h");
    return window.match(Read(header)).hasMatch() || window.match(Read(cppPath)).hasMatch();
}

TEST(HouseRules, WindowsLeaveWritingToTheServices)
{
    static const QRegularExpression write(
        QStringLiteral(R"(\b(INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList breaks;
    for (const char* folder : {"common", "frontdesk", "backoffice", "monitor"}) {
        for (const QString& file : SourcesUnder(QString::fromLatin1(folder))) {
            if (!file.endsWith(QStringLiteral(".cpp")) || !IsWindowSource(file)) continue;
            const QString text = Read(file);
            if (const auto m = write.match(text); m.hasMatch())
                breaks << Relative(file) + QStringLiteral(": ") + m.captured(1);
        }
    }
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// Open lines are deleted with their refunds through the one shared deletion, so that no refund
// outlives its line. Left outside it: statements that delete one line by its key and cannot
// leave a refund behind.
TEST(HouseRules, OpenLinesGoThroughTheSharedDeletion)
{
    static const QRegularExpression deletion(QStringLiteral(R"(\bDELETE\s+FROM\s+TLbxf\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList byKey{
        QStringLiteral("common/booking/LineRefunds.cpp"),  // the shared deletion itself
        QStringLiteral("frontdesk/orders/OrderLines.cpp"),  // one line, refused while it has refunds
        QStringLiteral("frontdesk/takeout/TakeoutSales.cpp"),  // take-out lines: no refund is taken on them
        QStringLiteral("frontdesk/checkout/Settle.cpp"),  // the settled lines, archived in the same change
    };
    QStringList breaks;
    for (const char* folder : {"common", "frontdesk", "backoffice", "monitor"}) {
        for (const QString& file : SourcesUnder(QString::fromLatin1(folder)))
            if (!byKey.contains(Relative(file)) && deletion.match(Read(file)).hasMatch()) breaks << Relative(file);
    }
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// The windows that have moved their reading into their services keep it there: no statement
// text at all. A window joins the list once it reads through its services.
TEST(HouseRules, WindowsThatReadThroughTheirServicesHoldNoStatements)
{
    static const QRegularExpression statement(QStringLiteral(R"(\b(SELECT|INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM)\b)"));
    QStringList breaks;
    for (const char* window : {"frontdesk/rooms/TFkfdj.cpp", "frontdesk/rooms/TFghkf.cpp", "frontdesk/orders/TFzjxf.cpp",
                               "backoffice/staff/TFygzl.cpp"}) {
        const QString path = Root + u'/' + QString::fromLatin1(window);
        EXPECT_TRUE(QFileInfo::exists(path)) << window;
        if (const auto m = statement.match(Read(path)); m.hasMatch()) breaks << Relative(path) + QStringLiteral(": ") + m.captured(1);
    }
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}
}  // namespace
