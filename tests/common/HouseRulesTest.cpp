// The house rules of the code base, read from the sources: which folder may include which, and
// that windows leave writing, and reading too once they have moved it, to the services. A broken
// rule names the file that breaks it.
#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMultiHash>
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

const QString QtHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath);

// The headers of Qt's modules that show something a source includes, by class name
// (<QMessageBox>) or by module path (<QtWidgets/QMessageBox>).
QStringList ScreenHeadersIn(const QString& text)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+<([\w/.]+)>)re"),
                                            QRegularExpression::MultilineOption);
    static const QStringList screenModules{QStringLiteral("QtWidgets"), QStringLiteral("QtGui"),
                                           QStringLiteral("QtPrintSupport"), QStringLiteral("QtCharts")};
    QStringList found;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1);
        const bool screen = name.contains(u'/')
                                ? screenModules.contains(name.section(u'/', 0, 0)) && QFileInfo::exists(QtHeaders + u'/' + name)
                                : std::any_of(screenModules.begin(), screenModules.end(), [&](const QString& module) {
                                      return QFileInfo::exists(QtHeaders + u'/' + module + u'/' + name);
                                  });
        if (screen) found << name;
    }
    return found;
}

// The data module shows nothing: no header of Qt's widgets or GUI comes into common/data, so
// services run without a screen and dialogs live in common/dialogs.
TEST(HouseRules, TheDataModuleHoldsNoWidgets)
{
    ASSERT_TRUE(QFileInfo::exists(QtHeaders + QStringLiteral("/QtWidgets/QWidget"))) << QtHeaders.toStdString();
    QStringList breaks;
    for (const QString& file : SourcesUnder(QStringLiteral("common/data")))
        for (const QString& name : ScreenHeadersIn(Read(file)))
            breaks << Relative(file) + QStringLiteral(" includes <") + name + u'>';
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

TEST(HouseRules, AScreenHeaderIsFoundByEitherName)
{
    struct Case {
        const char* include;
        bool screen;
    };
    for (const Case& c : {Case{"#include <QMessageBox>", true}, Case{"#include <QtWidgets/QMessageBox>", true},
                          Case{"  #  include <QtGui/QColor>", true}, Case{"#include <QtPrintSupport/QPrinter>", true},
                          Case{"#include <QString>", false}, Case{"#include <QtCore/QString>", false},
                          Case{"#include <QtSql/QSqlQuery>", false}, Case{"#include <vector>", false}})
        EXPECT_EQ(!ScreenHeadersIn(QString::fromLatin1(c.include)).isEmpty(), c.screen) << c.include;
}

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

// A declaration of a class and its bases, Qt's export macro allowed between the two.
const QRegularExpression& ClassDeclaration()
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(\b(?:class|struct)\s+(?:Q_\w+_EXPORT\s+)?(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)"));
    return declaration;
}

// Adds each class declared in the code, with its bases.
void AddBases(const QString& code, QMultiHash<QString, QString>& bases)
{
    static const QRegularExpression access(QStringLiteral(R"(\b(public|protected|private|virtual)\b)"));
    for (auto m = ClassDeclaration().globalMatch(code); m.hasNext();) {
        const auto d = m.next();
        for (QString base : d.captured(2).split(u','))
            bases.insert(d.captured(1), base.remove(access).trimmed().section(u'<', 0, 0));
    }
}

// The classes whose ancestry through the bases reaches one of the roots, the roots with them.
QStringList Descendants(const QMultiHash<QString, QString>& bases, QStringList roots)
{
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = bases.cbegin(); it != bases.cend(); ++it)
            if (!roots.contains(it.key()) && roots.contains(it.value())) {
                roots << it.key();
                grew = true;
            }
    }
    return roots;
}

// Qt's widget classes, read from Qt's own headers: every class of the modules that show
// something whose ancestry reaches QWidget (QPlainTextEdit over QAbstractScrollArea over QFrame).
const QStringList& QtWidgetClasses()
{
    static const QStringList classes = [] {
        QMultiHash<QString, QString> bases;
        for (const char* module : {"QtWidgets", "QtPrintSupport", "QtCharts"}) {
            QDirIterator it(QtHeaders + u'/' + QString::fromLatin1(module), {QStringLiteral("*.h")}, QDir::Files);
            while (it.hasNext()) AddBases(Read(it.next()), bases);
        }
        return Descendants(bases, {QStringLiteral("QWidget")});
    }();
    return classes;
}

TEST(HouseRules, QtsWidgetClassesAreReadFromItsHeaders)
{
    for (const char* widget : {"QWidget", "QDialog", "QPlainTextEdit", "QTextBrowser", "QCalendarWidget", "QTreeView",
                               "QDoubleSpinBox", "QDateTimeEdit", "QPrintPreviewDialog"})
        EXPECT_TRUE(QtWidgetClasses().contains(QString::fromLatin1(widget))) << widget;
    for (const char* other : {"QObject", "QLayout", "QStyledItemDelegate", "QAction"})
        EXPECT_FALSE(QtWidgetClasses().contains(QString::fromLatin1(other))) << other;
}

const QStringList ProductFolders{QStringLiteral("common"), QStringLiteral("frontdesk"), QStringLiteral("backoffice"),
                                 QStringLiteral("monitor")};

// A source's code without its comments, string literals kept (statements live in them).
QString Code(const QString& text)
{
    static const QRegularExpression comments(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression includes(QStringLiteral(R"(^\s*#\s*include[^\n]*)"),
                                             QRegularExpression::MultilineOption);
    return QString(text).remove(comments).remove(includes);
}

// Every class of the product whose ancestry through the tree reaches a Qt widget: the checkout over
// BillWindow over QDialog is a window as much as a class over QDialog itself.
QStringList WindowClasses()
{
    QMultiHash<QString, QString> bases;
    for (const QString& folder : ProductFolders)
        for (const QString& file : SourcesUnder(folder)) AddBases(Code(Read(file)), bases);
    QStringList windows = Descendants(bases, QtWidgetClasses());
    for (const QString& qt : QtWidgetClasses()) windows.removeOne(qt);
    return windows;
}

// Window code: a source that declares a window class, defines one's members or takes one as an
// argument. Its own folder and role decide, not how directly the class derives from Qt's.
bool IsWindowCode(const QString& code)
{
    static const QRegularExpression uses = [] {
        return QRegularExpression(QStringLiteral(R"(\b(%1)\b\s*(::|&|\*|:\s*public\b))").arg(WindowClasses().join(u'|')));
    }();
    static const QRegularExpression declares(QStringLiteral(R"(\b(?:class|struct)\s+\w+\s*(?:final\s*)?:\s*public\s+(%1)\b)")
                                                 .arg(QtWidgetClasses().join(u'|')));
    return uses.match(code).hasMatch() || declares.match(code).hasMatch();
}

// What the write rule finds in a window's code: the first statement that changes data.
QString WriteIn(const QString& code)
{
    static const QRegularExpression write(QStringLiteral(R"(\b(INSERT\s+INTO|UPDATE\s+\w+\s+SET|DELETE\s+FROM)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return IsWindowCode(code) ? write.match(code).captured(1) : QString();
}

// The window sources that still read with statements of their own. The list only shrinks: a window
// that reads through its services leaves it, and a new window reads through a service from the start.
const QStringList WindowsStillReadingThemselves{
    QStringLiteral("common/members/TFhycz.cpp"), QStringLiteral("common/members/TFhyfk.cpp"),
    QStringLiteral("common/members/TFhygl.cpp"), QStringLiteral("common/rooms/TFkfkfls.cpp"),
    QStringLiteral("frontdesk/checkout/TFhysk.cpp"),
    QStringLiteral("frontdesk/checkout/TFsfjz.cpp"), QStringLiteral("frontdesk/orders/TFxftd.cpp"),
    QStringLiteral("frontdesk/orders/TFxfxg.cpp"), QStringLiteral("frontdesk/orders/TFxfzz.cpp"),
    QStringLiteral("frontdesk/rooms/TFfjyd.cpp"), QStringLiteral("frontdesk/rooms/TFqxkf.cpp"),
    QStringLiteral("frontdesk/rooms/TFydfjdj.cpp"), QStringLiteral("frontdesk/rooms/TFyfkgl.cpp"),
    QStringLiteral("frontdesk/settings/TFbjqyxz.cpp"), QStringLiteral("frontdesk/settings/TFsydxz.cpp"),
    QStringLiteral("backoffice/catalogue/ItemForms.cpp"),
    QStringLiteral("backoffice/catalogue/TFqyxx.cpp"), QStringLiteral("backoffice/catalogue/TFxfxmsz.cpp"),
    QStringLiteral("backoffice/dictionaries/TFJkzdxx.cpp"), QStringLiteral("backoffice/discounts/TFzkxxsz.cpp"),
    QStringLiteral("backoffice/rooms/RoomDialogs.cpp"), QStringLiteral("backoffice/rooms/TFjffa.cpp"),
    QStringLiteral("backoffice/tags/TFjbxmsz.cpp"), QStringLiteral("backoffice/tags/TFspjfsz.cpp")
};

// What the read rule finds in a window's code: the first statement of any kind.
QString StatementIn(const QString& code)
{
    static const QRegularExpression statement(
        QStringLiteral(R"(\b(SELECT\s+(?:\*|\w|\()|INSERT\s+INTO\b|UPDATE\s+\w+\s+SET\b|DELETE\s+FROM\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return IsWindowCode(code) ? statement.match(code).captured(1) : QString();
}

// Every source and header of the product: a statement in a window's header counts as its window's.
QStringList ProductSources()
{
    QStringList files;
    for (const QString& folder : ProductFolders) files << SourcesUnder(folder);
    return files;
}

TEST(HouseRules, WindowsLeaveWritingToTheServices)
{
    QStringList breaks;
    for (const QString& file : ProductSources())
        if (const QString found = WriteIn(Code(Read(file))); !found.isEmpty())
            breaks << Relative(file) + QStringLiteral(": ") + found;
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

TEST(HouseRules, WindowsReadThroughTheirServices)
{
    QStringList breaks;
    for (const QString& file : ProductSources()) {
        if (WindowsStillReadingThemselves.contains(Relative(file))) continue;
        if (const QString found = StatementIn(Code(Read(file))); !found.isEmpty())
            breaks << Relative(file) + QStringLiteral(": ") + found;
    }
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// Open lines are deleted with their refunds through the one shared deletion, so that no refund
// outlives its line. Left outside it: statements that delete one line by its key and cannot
// leave a refund behind, and the start afresh that deletes every line, open and settled.
// A source that deletes open lines: by naming their table in the statement, or by giving a
// table to a statement at run time (through %1 or a joined name) where the source names theirs.
bool DeletesOpenLines(const QString& text)
{
    static const QRegularExpression named(QStringLiteral(R"(\bDELETE\s+FROM\s+TLbxf\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression given(QStringLiteral(R"re(\bDELETE\s+FROM\s+(%\d|"\s*\)?\s*\+))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression openLinesTable(QStringLiteral(R"re("TLbxf")re"), QRegularExpression::CaseInsensitiveOption);
    return named.match(text).hasMatch() || (given.match(text).hasMatch() && openLinesTable.match(text).hasMatch());
}

TEST(HouseRules, OpenLinesGoThroughTheSharedDeletion)
{
    const QStringList byKey{
        QStringLiteral("common/booking/LineRefunds.cpp"),  // the shared deletion itself
        QStringLiteral("frontdesk/orders/OrderLines.cpp"),  // one line, refused while it has refunds
        QStringLiteral("frontdesk/takeout/TakeoutSales.cpp"),  // take-out lines: no refund is taken on them
        QStringLiteral("frontdesk/checkout/Settle.cpp"),  // the settled lines, archived in the same change
        QStringLiteral("backoffice/maintenance/MaintenanceService.cpp"),  // every line of both tables at once
    };
    QStringList breaks;
    for (const char* folder : {"common", "frontdesk", "backoffice", "monitor"}) {
        for (const QString& file : SourcesUnder(QString::fromLatin1(folder)))
            if (!byKey.contains(Relative(file)) && DeletesOpenLines(Read(file))) breaks << Relative(file);
    }
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// A window that has moved its reading into its services leaves the list, so the list names no
// window that holds no statement.
TEST(HouseRules, ADeletionOfOpenLinesIsFoundHoweverItNamesTheirTable)
{
    struct Case {
        const char* code;
        bool found;
    };
    for (const Case& c :
         {Case{R"(Run("DELETE FROM TLbxf WHERE fth = ?");)", true}, Case{R"(Run("delete from tlbxf where fth = ?");)", true},
          Case{R"(Run(QStringLiteral("DELETE FROM %1 WHERE fth = ?").arg(QStringLiteral("TLbxf"));)", true},
          Case{R"(for (auto t : {"lbxf", "TLbxf"}) Run(QStringLiteral("DELETE FROM ") + t);)", true},
          Case{R"(Run(QStringLiteral("DELETE FROM %1 WHERE fth = ?").arg(scratch); Run("SELECT * FROM TLbxf");)", false},
          Case{R"(Run(QStringLiteral("DELETE FROM %1").arg(QStringLiteral("lbxf"));)", false}})
        EXPECT_EQ(DeletesOpenLines(QString::fromLatin1(c.code)), c.found) << c.code;
}

TEST(HouseRules, TheListOfWindowsStillReadingThemselvesIsCurrent)
{
    QStringList stale;
    for (const QString& window : WindowsStillReadingThemselves)
        if (StatementIn(Code(Read(Root + u'/' + window))).isEmpty()) stale << window;
    EXPECT_TRUE(stale.isEmpty()) << qPrintable(stale.join(u'\n'));
}

// A statement put into any kind of window source is found: windows deriving through the project's
// own bases, window code without a class of its own, and the plain ones.
struct PlantedBreak {
    const char* file;
    const char* statement;
};

void PrintTo(const PlantedBreak& b, std::ostream* os) { *os << b.file << " + " << b.statement; }

class PlantedWriteTest : public ::testing::TestWithParam<PlantedBreak> {};

TEST_P(PlantedWriteTest, IsFound)
{
    const QString path = Root + u'/' + QString::fromLatin1(GetParam().file);
    ASSERT_TRUE(QFileInfo::exists(path)) << GetParam().file;
    const QString planted = Read(path) + QStringLiteral("\nstatic const char* planted = \"") +
                            QString::fromLatin1(GetParam().statement) + QStringLiteral("\";\n");
    EXPECT_FALSE(WriteIn(Code(planted)).isEmpty());
    EXPECT_FALSE(StatementIn(Code(planted)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfWindow, PlantedWriteTest,
    ::testing::Values(PlantedBreak{"frontdesk/checkout/TFsfjz.cpp", "UPDATE Sph SET zt = 0"},
                      PlantedBreak{"frontdesk/billmod/TFzdxg.cpp", "DELETE FROM Fkmx WHERE 1 = 1"},
                      PlantedBreak{"frontdesk/orders/TFxfsl.cpp", "INSERT INTO lbxf (xh) VALUES (1)"},
                      PlantedBreak{"frontdesk/boards/TagBoard.cpp", "UPDATE Sph SET zt = 0"},
                      PlantedBreak{"frontdesk/checkout/CheckoutEntries.cpp", "UPDATE Jzzd SET ssje = 0"},
                      PlantedBreak{"frontdesk/rooms/TFkfdj.cpp", "UPDATE BFH SET zt = 0"},
                      PlantedBreak{"frontdesk/rooms/TFghkf.cpp", "DELETE FROM BFH WHERE 1 = 1"},
                      PlantedBreak{"frontdesk/orders/TFzjxf.cpp", "INSERT INTO lbxf (xh) VALUES (1)"},
                      PlantedBreak{"backoffice/staff/TFygzl.cpp", "UPDATE Yg SET xm = ''"},
                      PlantedBreak{"common/queries/TFczdcx.cpp", "DELETE FROM xtrz WHERE 1 = 1"},
                      PlantedBreak{"monitor/main/TFmain.cpp", "UPDATE Sph SET zt = 0"}),
    [](const ::testing::TestParamInfo<PlantedBreak>& info) {
        return QFileInfo(QString::fromLatin1(info.param.file)).baseName().toStdString();
    });

// A read put into a window source the rules read is found, however it is written: any columns,
// any case, in a header, in a window on any of Qt's widget classes.
class PlantedReadTest : public ::testing::TestWithParam<PlantedBreak> {};

TEST_P(PlantedReadTest, IsFound)
{
    const QString path = Root + u'/' + QString::fromLatin1(GetParam().file);
    ASSERT_TRUE(ProductSources().contains(path)) << GetParam().file;
    ASSERT_FALSE(WindowsStillReadingThemselves.contains(QString::fromLatin1(GetParam().file))) << GetParam().file;
    const QString planted = Read(path) + QStringLiteral("\nstatic const char* planted = \"") +
                            QString::fromLatin1(GetParam().statement) + QStringLiteral("\";\n");
    EXPECT_FALSE(StatementIn(Code(planted)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfWriting, PlantedReadTest,
    ::testing::Values(PlantedBreak{"frontdesk/billmod/TFzdxg.cpp", "SELECT * FROM Sph"},
                      PlantedBreak{"backoffice/staff/TFygzl.cpp", "select yggh from ygzl"},
                      PlantedBreak{"frontdesk/orders/TFxfsl.cpp", "SELECT COUNT(*) FROM lbxf"},
                      PlantedBreak{"frontdesk/billmod/TFzdxg.h", "SELECT * FROM Jzzd"},
                      PlantedBreak{"backoffice/catalogue/TFbmgl.h", "select qybm from Area"}),
    [](const ::testing::TestParamInfo<PlantedBreak>& info) {
        return QFileInfo(QString::fromLatin1(info.param.file)).fileName().replace(u'.', u'_').toStdString();
    });

// A window the tree does not know yet, on a Qt base no window used before, is window code.
TEST(HouseRules, AWindowOnAnyOfQtsWidgetsIsWindowCode)
{
    for (const char* base : {"QPlainTextEdit", "QTextBrowser", "QCalendarWidget", "QDialog"}) {
        const QString planted = QStringLiteral("class PlantedNotes : public %1 {\n};\nstatic const char* planted = \"SELECT * FROM Sph\";\n")
                                    .arg(QString::fromLatin1(base));
        EXPECT_EQ(StatementIn(Code(planted)), QStringLiteral("SELECT *")) << base;
    }
    EXPECT_TRUE(StatementIn(QStringLiteral("class Plain : public QObject {};\nconst char* s = \"SELECT * FROM Sph\";")).isEmpty());
}
}  // namespace
