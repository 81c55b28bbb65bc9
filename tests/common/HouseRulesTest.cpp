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

// What the build does with the CMakeLists of a product folder: add_program's body spelt out for
// its folder, so that what the function does is read as if written there.
QString BuildListsOf(const QString& folder)
{
    static const QRegularExpression function(
        QStringLiteral(R"(function\(\s*add_program\s+folder\s+program\s*\)(.*?)endfunction\(\))"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression call(QStringLiteral(R"(\badd_program\(\s*(\w+)\s+\w+\s*\))"));
    const QString body = function.match(Read(Root + QStringLiteral("/CMakeLists.txt"))).captured(1);
    QString lists = Read(Root + u'/' + folder + QStringLiteral("/CMakeLists.txt"));
    for (auto m = call.match(lists); m.hasMatch(); m = call.match(lists))
        lists.replace(m.capturedStart(), m.capturedLength(), QString(body).replace(QStringLiteral("${folder}"), m.captured(1)));
    return lists;
}

// The include roots the build gives a product folder's sources, read from the CMakeLists: the
// folder of each library its library is or links that puts its own folder on the search path.
QStringList IncludeRoots(const QString& folder)
{
    static const QRegularExpression library(QStringLiteral(R"(\badd_library\(\s*(\w+))"));
    static const QRegularExpression ownRoot(QStringLiteral(
        R"(\btarget_include_directories\(\s*(\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}\s*\))"));
    static const QRegularExpression links(
        QStringLiteral(R"(\btarget_link_libraries\(\s*(\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)\s+([^)]*)\))"));
    QHash<QString, QString> folderOfLibrary, rootOfLibrary;
    QMultiHash<QString, QString> linked;
    for (const QString& f : {QStringLiteral("common"), QStringLiteral("frontdesk"), QStringLiteral("backoffice"),
                             QStringLiteral("monitor")}) {
        const QString lists = BuildListsOf(f);
        for (auto m = library.globalMatch(lists); m.hasNext();) folderOfLibrary.insert(m.next().captured(1), f);
        for (auto m = ownRoot.globalMatch(lists); m.hasNext();) rootOfLibrary.insert(m.next().captured(1), f);
        for (auto m = links.globalMatch(lists); m.hasNext();) {
            const auto l = m.next();
            for (const QString& lib : l.captured(2).split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts))
                linked.insert(l.captured(1), lib);
        }
    }
    QStringList libraries = folderOfLibrary.keys(folder.section(u'/', 0, 0)), roots;
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        if (rootOfLibrary.contains(libraries[i]) && !roots.contains(rootOfLibrary[libraries[i]]))
            roots << rootOfLibrary[libraries[i]];
        for (const QString& lib : linked.values(libraries[i]))
            if (!libraries.contains(lib)) libraries << lib;
    }
    roots.sort();
    return roots;
}

// Every root any product build searches: a header found only through another build's root is a
// project header all the same.
QStringList EveryIncludeRoot()
{
    QStringList roots;
    for (const char* f : {"common", "frontdesk", "backoffice", "monitor"})
        for (const QString& r : IncludeRoots(QString::fromLatin1(f)))
            if (!roots.contains(r)) roots << r;
    return roots;
}

struct Include {
    QString name;
    bool quoted;
};

// The includes of a source's text, in quotes or angle brackets.
QList<Include> IncludesIn(const QString& text)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*(["<])([^">]+)[">])re"),
                                            QRegularExpression::MultilineOption);
    QList<Include> found;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const auto i = m.next();
        found << Include{i.captured(2).trimmed(), i.captured(1) == u'"'};
    }
    return found;
}

// Where an include of `file` lands, searched as the compiler searches: a quoted one beside the file
// first, then each of the include roots; empty when it is in none of them.
QString Resolve(const QString& file, const Include& include, const QStringList& roots)
{
    QStringList places;
    if (include.quoted) places << QFileInfo(file).absolutePath();
    for (const QString& r : roots) places << Root + u'/' + r;
    for (const QString& place : places) {
        const QFileInfo candidate(place + u'/' + include.name);
        if (candidate.isFile()) return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return {};
}

// The includes of a source's text that land outside the folders it may use. One its build cannot
// find is a break when quoted, or when another build's roots find it in the project; an angle
// include found nowhere in the project is Qt's or the system's.
QStringList IncludeBreaks(const QString& file, const QString& text, const QStringList& roots, const QStringList& allowed)
{
    QStringList breaks;
    for (const Include& include : IncludesIn(text)) {
        QString target = Resolve(file, include, roots);
        if (target.isEmpty() && !include.quoted && Resolve(file, include, EveryIncludeRoot()).isEmpty()) continue;
        const bool inside = !target.isEmpty() && std::any_of(allowed.begin(), allowed.end(), [&](const QString& a) {
            return target.startsWith(QDir::cleanPath(Root + u'/' + a) + u'/');
        });
        if (!inside)
            breaks << Relative(file) + QStringLiteral(" includes ") + (include.quoted ? u'"' : u'<') + include.name +
                          (include.quoted ? u'"' : u'>') +
                          (target.isEmpty() ? QStringLiteral(" (not where its build looks)") : QStringLiteral(" = ") + Relative(target));
    }
    return breaks;
}

// Every include of the files under `folder` that lands outside the folders it may use.
QStringList IncludesOutside(const QString& folder, const QStringList& allowed)
{
    const QStringList roots = IncludeRoots(folder);
    QStringList breaks;
    for (const QString& file : SourcesUnder(folder)) breaks << IncludeBreaks(file, Read(file), roots, allowed);
    return breaks;
}

TEST(HouseRules, TheIncludeRootsAreReadFromTheBuild)
{
    EXPECT_EQ(IncludeRoots(QStringLiteral("common")), QStringList{QStringLiteral("common")});
    EXPECT_EQ(IncludeRoots(QStringLiteral("common/data")), QStringList{QStringLiteral("common")});
    for (const char* program : {"frontdesk", "backoffice", "monitor"}) {
        QStringList roots{QString::fromLatin1(program), QStringLiteral("common")};
        roots.sort();
        EXPECT_EQ(IncludeRoots(QString::fromLatin1(program)), roots) << program;
    }
}

struct FloorRule {
    const char* folder;
    QStringList allowed;  // the folders its includes may land in
};

void PrintTo(const FloorRule& rule, std::ostream* os) { *os << rule.folder; }

class HouseRulesTest : public ::testing::TestWithParam<FloorRule> {};

TEST_P(HouseRulesTest, IncludesStayOnTheirFloor)
{
    const FloorRule& rule = GetParam();
    ASSERT_TRUE(QFileInfo(Root + u'/' + rule.folder).isDir()) << rule.folder;
    const QStringList breaks = IncludesOutside(rule.folder, rule.allowed);
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// A program uses common/ and itself, never another program; common/ never reaches up; the data
// module needs nothing of common/ but System.ini's GBK text; what every back-office window and
// service shares (backoffice/settings) needs no area of its program.
INSTANTIATE_TEST_SUITE_P(
    Floors, HouseRulesTest,
    ::testing::Values(FloorRule{"frontdesk", {"frontdesk", "common"}}, FloorRule{"backoffice", {"backoffice", "common"}},
                      FloorRule{"monitor", {"monitor", "common"}}, FloorRule{"common", {"common"}},
                      FloorRule{"common/data", {"common/data", "common/text"}},
                      FloorRule{"backoffice/settings", {"backoffice/settings", "common"}}),
    [](const ::testing::TestParamInfo<FloorRule>& info) {
        return QString::fromLatin1(info.param.folder).replace(u'/', u'_').toStdString();
    });

// The folders an area of a program may include: common/ and every area of its program but the
// main window's, which launches them.
QStringList AreaFloor(const QString& program)
{
    QStringList allowed{QStringLiteral("common")};
    for (const QString& area : QDir(Root + u'/' + program).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (area != QStringLiteral("main")) allowed << program + u'/' + area;
    return allowed;
}

// A program's windows reach its main window only through the desk they are given (the cashier's
// TagDesk, RoomDesk, ..., the back office's BackOfficeDesk): no area folder includes main/.
TEST(HouseRules, AreasDoNotReachUpToTheMainWindow)
{
    for (const char* p : {"frontdesk", "backoffice", "monitor"}) {
        const QString program = QString::fromLatin1(p);
        ASSERT_TRUE(QFileInfo(Root + u'/' + program + QStringLiteral("/main")).isDir()) << p;
        QStringList breaks;
        for (const QString& area : AreaFloor(program))
            if (area.startsWith(program + u'/')) breaks << IncludesOutside(area, AreaFloor(program));
        EXPECT_TRUE(breaks.isEmpty()) << p << '\n' << qPrintable(breaks.join(u'\n'));
    }
}

// An include is found however it is written and wherever the build would find it; a control of
// each floor that keeps to it passes.
struct PlantedInclude {
    const char* file;
    const char* include;
    bool isBreak;
};

void PrintTo(const PlantedInclude& p, std::ostream* os) { *os << p.file << " + " << p.include; }

class PlantedIncludeTest : public ::testing::TestWithParam<PlantedInclude> {};

TEST_P(PlantedIncludeTest, IsFoundOnlyWhenItLeavesTheFloor)
{
    const QString file = QString::fromLatin1(GetParam().file);
    ASSERT_TRUE(QFileInfo::exists(Root + u'/' + file)) << GetParam().file;
    const QString text = QString::fromLatin1(GetParam().include);
    const bool area = !file.startsWith(QStringLiteral("common/")) && !file.contains(QStringLiteral("/main/"));
    const QStringList allowed = file.startsWith(QStringLiteral("common/data/"))
                                    ? QStringList{QStringLiteral("common/data"), QStringLiteral("common/text")}
                                : file.startsWith(QStringLiteral("backoffice/settings/"))
                                    ? QStringList{QStringLiteral("backoffice/settings"), QStringLiteral("common")}
                                : area ? AreaFloor(file.section(u'/', 0, 0))
                                       : QStringList{file.section(u'/', 0, 0), QStringLiteral("common")};
    const QStringList breaks = IncludeBreaks(Root + u'/' + file, text, IncludeRoots(file), allowed);
    EXPECT_EQ(!breaks.isEmpty(), GetParam().isBreak) << qPrintable(breaks.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(
    EverySpelling, PlantedIncludeTest,
    ::testing::Values(PlantedInclude{"common/data/Fdm.cpp", "#include <login/SystemLog.h>", true},
                      PlantedInclude{"common/data/Fdm.cpp", "#include \"login/SystemLog.h\"", true},
                      PlantedInclude{"common/data/Fdm.cpp", "#include \"../login/SystemLog.h\"", true},
                      PlantedInclude{"common/data/Fdm.cpp", "  #  include<data/../app/GridCells.h>", true},
                      PlantedInclude{"common/data/Fdm.cpp", "#include <checkout/Settle.h>", true},
                      PlantedInclude{"common/data/Fdm.cpp", "#include \"Nowhere.h\"", true},
                      PlantedInclude{"common/login/SystemLog.cpp", "#include <sweep/TimedChargeSweep.h>", true},
                      PlantedInclude{"frontdesk/checkout/TFsfjz.cpp", "#include <main/TFmain.h>", true},
                      PlantedInclude{"frontdesk/checkout/TFsfjz.cpp", "#include \"../main/TFmain.h\"", true},
                      PlantedInclude{"frontdesk/checkout/TFsfjz.cpp", "#include <staff/TFygzl.h>", true},
                      PlantedInclude{"backoffice/staff/TFygzl.cpp", "#include \"main/TFmain.h\"", true},
                      PlantedInclude{"monitor/sweep/RoomPass.cpp", "#include <main/TFmain.h>", true},
                      PlantedInclude{"backoffice/settings/ShowResult.h", "#include \"catalogue/FormSupport.h\"", true},
                      PlantedInclude{"backoffice/settings/BackOfficeDesk.h", "#include <maintenance/DatabaseBackup.h>", true},
                      // the controls: each include lands on its own floor or outside the project
                      PlantedInclude{"common/data/Fdm.cpp", "#include \"SqlDialect.h\"\n#include <data/Money.h>\n"
                                                            "#include <text/Gbk.h>\n#include <QSqlQuery>\n#include <vector>", false},
                      PlantedInclude{"common/login/SystemLog.cpp", "#include <data/Fdm.h>\n#include \"SystemLog.h\"", false},
                      PlantedInclude{"frontdesk/checkout/TFsfjz.cpp", "#include <tags/TagRows.h>\n#include \"../orders/OrderLines.h\"\n"
                                                                      "#include <data/Fdm.h>", false},
                      PlantedInclude{"frontdesk/main/TFmain.cpp", "#include <main/TFmain.h>\n#include <checkout/TFsfjz.h>", false},
                      PlantedInclude{"backoffice/settings/BackOfficeDesk.h", "#include \"BackupResult.h\"\n#include \"login/LoginState.h\"", false}),
    [](const ::testing::TestParamInfo<PlantedInclude>& info) { return "Case" + std::to_string(info.index); });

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

// The class names of the code as a regular expression's alternatives.
QString Alternatives(const QStringList& names) { return names.isEmpty() ? QStringLiteral("(?!)") : names.join(u'|'); }

// Window code: a source that declares a window class, defines one's members, or has a function
// that takes a window or any of Qt's widgets by pointer or reference. Its own folder and role
// decide, not how directly the class derives from Qt's.
bool IsWindowCode(const QString& code)
{
    static const QRegularExpression uses = [] {
        return QRegularExpression(QStringLiteral(R"(\b(%1)\b\s*(::|&|\*|:\s*public\b))").arg(Alternatives(WindowClasses())));
    }();
    static const QRegularExpression declares(QStringLiteral(R"(\b(?:class|struct)\s+\w+\s*(?:final\s*)?:\s*public\s+(%1)\b)")
                                                 .arg(Alternatives(QtWidgetClasses())));
    static const QRegularExpression takesAWidget(
        QStringLiteral(R"([(,]\s*(?:const\s+)?(?:\w+::)?(%1)\s*(?:const\s*)?(?:\*|&))").arg(Alternatives(QtWidgetClasses())));
    return uses.match(code).hasMatch() || declares.match(code).hasMatch() || takesAWidget.match(code).hasMatch();
}

// A quote inside a number (1'000'000), not a character literal (u'|').
bool digitSeparator(const QString& code, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_')) --start;
    return start < at && code[start].isDigit();
}

// The text of a source's string literals, as the statements they make: literals the compiler joins
// are joined, whatever is given at run time between two (a table's name, an argument) stands as
// one word, and the code's semicolons part statements. Comments and character literals are skipped.
QString SqlText(const QString& code)
{
    static const QRegularExpression rawPrefix(QStringLiteral(R"((?:^|[^\w])(?:u8|u|U|L)?R$)"));
    static const QRegularExpression joined(QStringLiteral(R"(^\s*(?:u8|u|U|L)?R?$)"));
    QString text, gap;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code[i];
        const QChar next = i + 1 < n ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            while (i < n && code[i] != u'\n') ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            gap += u' ';
        } else if (c == u'\'' && !digitSeparator(code, i)) {
            for (++i; i < n && code[i] != u'\''; ++i)
                if (code[i] == u'\\') ++i;
            ++i;
            gap += u'c';
        } else if (c == u'"') {
            QString literal;
            if (rawPrefix.match(gap).hasMatch()) {
                const qsizetype open = code.indexOf(u'(', i);
                const QString close = u')' + code.mid(i + 1, open - i - 1) + u'"';
                const qsizetype end = code.indexOf(close, open);
                literal = code.mid(open + 1, (end < 0 ? n : end) - open - 1);
                i = end < 0 ? n : end + close.size();
            } else {
                for (++i; i < n && code[i] != u'"'; ++i) {
                    if (code[i] == u'\\' && i + 1 < n) {
                        ++i;
                        literal += code[i] == u'n' ? QChar(u'\n') : code[i] == u't' ? QChar(u'\t') : code[i];
                    } else {
                        literal += code[i];
                    }
                }
                ++i;
            }
            if (!text.isEmpty())
                text += gap.contains(u';') ? QStringLiteral(" _\n;\n") : joined.match(gap).hasMatch() ? QString() : QStringLiteral(" _ ");
            text += literal;
            gap.clear();
        } else {
            gap += c;
            ++i;
        }
    }
    if (!text.isEmpty() && !gap.trimmed().isEmpty()) text += QStringLiteral(" _");
    return text;
}

// A statement that changes rows, found by what it is: any verb that writes, the table's name in
// any quoting, schema-qualified, given at run time (%1 or a joined name) or aliased.
const QRegularExpression& WriteStatement()
{
    static const QString name = QStringLiteral(R"((?:"[^"]*"|`[^`]*`|\[[^\]]*\]|[\w%$:]+)(?:\.(?:"[^"]*"|`[^`]*`|\[[^\]]*\]|\w+))*)");
    static const QRegularExpression write(
        QStringLiteral(R"(\b(INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE\s+(?:OR\s+\w+\s+)?(?:ONLY\s+)?%1(?:\s+(?:AS\s+)?\w+)?\s+SET|)"
                       R"(DELETE\s+FROM|MERGE\s+INTO|TRUNCATE\s+(?:TABLE\s+)?%1|COPY\s+%1(?:\s*\([^)]*\))?\s+FROM)\b)")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    return write;
}

// What the write rule finds in a window's code: the first statement that changes rows.
QString WriteIn(const QString& code)
{
    return IsWindowCode(code) ? WriteStatement().match(SqlText(code)).captured(1) : QString();
}

// Qt's SQL models, read from Qt's own headers: QSqlQueryModel and every model over it.
const QStringList& QtSqlModelClasses()
{
    static const QStringList classes = [] {
        QMultiHash<QString, QString> bases;
        QDirIterator it(QtHeaders + QStringLiteral("/QtSql"), {QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) AddBases(Read(it.next()), bases);
        QStringList models = Descendants(bases, {QStringLiteral("QAbstractTableModel")});
        models.removeOne(QStringLiteral("QAbstractTableModel"));
        return models;
    }();
    return classes;
}

// What the model rule finds in a window's code: the first of Qt's SQL models it uses, which would
// read and write the tables behind the services' backs.
QString SqlModelIn(const QString& code)
{
    static const QRegularExpression model(QStringLiteral(R"(\b(%1)\b)").arg(Alternatives(QtSqlModelClasses())));
    return IsWindowCode(code) ? model.match(code).captured(1) : QString();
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
    QStringLiteral("backoffice/tags/TFjbxmsz.cpp"), QStringLiteral("backoffice/tags/TFspjfsz.cpp"),
    // Known, to be moved: window code by its free functions that take a widget (the member form's
    // card-number mask reads HYKH, the tag forms fill the area list), found when the rules first
    // read such functions as window code.
    QStringLiteral("common/members/MemberFormSupport.cpp"), QStringLiteral("backoffice/tags/TagFormParts.cpp")
};

// What the read rule finds in a window's code: the first statement of any kind.
QString StatementIn(const QString& code)
{
    static const QRegularExpression select(QStringLiteral(R"(\b(SELECT\s+(?:\*|\w|\()))"), QRegularExpression::CaseInsensitiveOption);
    if (!IsWindowCode(code)) return {};
    const QString sql = SqlText(code);
    const auto read = select.match(sql), write = WriteStatement().match(sql);
    if (!write.hasMatch()) return read.captured(1);
    return read.hasMatch() && read.capturedStart() < write.capturedStart() ? read.captured(1) : write.captured(1);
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

TEST(HouseRules, WindowsUseNoSqlModels)
{
    ASSERT_TRUE(QtSqlModelClasses().contains(QStringLiteral("QSqlTableModel"))) << qPrintable(QtSqlModelClasses().join(u' '));
    QStringList breaks;
    for (const QString& file : ProductSources())
        if (const QString found = SqlModelIn(Code(Read(file))); !found.isEmpty()) breaks << Relative(file) + QStringLiteral(": ") + found;
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

// Each rule over window code, fed planted code: a spelling it must catch, or a control it must let
// pass. The window is planted beside the code, or the code is left as a service's.
struct PlantedCode {
    const char* code;
    bool found;
};

void PrintTo(const PlantedCode& p, std::ostream* os) { *os << p.code; }

QString InAWindow(const char* code)
{
    return QStringLiteral("class PlantedWindow : public QDialog {\n};\n") + QString::fromUtf8(code) + u'\n';
}

QString InAService(const char* code)
{
    return QStringLiteral("class PlantedService : public QObject {\n};\n") + QString::fromUtf8(code) + u'\n';
}

std::string CaseName(const ::testing::TestParamInfo<PlantedCode>& info)
{
    return (info.param.found ? "Planted" : "Control") + std::to_string(info.index);
}

// A write, however it is spelt, in window code.
class WriteSpellingTest : public ::testing::TestWithParam<PlantedCode> {};

TEST_P(WriteSpellingTest, IsFoundInWindowCodeOnly)
{
    EXPECT_EQ(!WriteIn(Code(InAWindow(GetParam().code))).isEmpty(), GetParam().found);
    if (GetParam().found) EXPECT_FALSE(StatementIn(Code(InAWindow(GetParam().code))).isEmpty());
    EXPECT_TRUE(WriteIn(Code(InAService(GetParam().code))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EverySpelling, WriteSpellingTest,
    ::testing::Values(PlantedCode{R"c(Run(QStringLiteral("UPDATE %1 SET zt = 0 WHERE sph = ?").arg(table));)c", true},
                      PlantedCode{R"c(Run("UPDATE Sph AS s SET zt = 0");)c", true},
                      PlantedCode{R"c(Run("update sph s set zt = 0");)c", true},
                      PlantedCode{R"c(Run("UPDATE \"Sph\" SET zt = 0");)c", true},
                      PlantedCode{R"c(Run("UPDATE public.\"Sph\" SET zt = 0");)c", true},
                      PlantedCode{R"c(Run("UPDATE OR IGNORE [Sph] SET zt = 0");)c", true},
                      PlantedCode{R"c(Run(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET zt = 0"));)c", true},
                      PlantedCode{R"c(Run("UPDATE" " Sph" "\n   SET zt = 0");)c", true},
                      PlantedCode{R"c(Run(QStringLiteral(R"(UPDATE `Sph` SET zt = 0)"));)c", true},
                      PlantedCode{R"c(Run("INSERT INTO lbxf (xh) VALUES (?)");)c", true},
                      PlantedCode{R"c(Run("INSERT OR REPLACE INTO Sph (sph, zt) VALUES (?, 0)");)c", true},
                      PlantedCode{R"c(Run("insert or ignore into Sph (sph) values (?)");)c", true},
                      PlantedCode{R"c(Run("REPLACE INTO Sph (sph, zt) VALUES (?, 0)");)c", true},
                      PlantedCode{R"c(Run("DELETE FROM \"TLbxf\" WHERE fth = ?");)c", true},
                      PlantedCode{R"c(Run("WITH gone AS (SELECT 1) DELETE FROM lbxf");)c", true},
                      PlantedCode{R"c(Run("TRUNCATE TABLE lbxf");)c", true},
                      PlantedCode{R"c(Run("MERGE INTO Sph USING x ON 1 = 1 WHEN MATCHED THEN DELETE");)c", true},
                      PlantedCode{R"c(Run("SELECT zt FROM Sph WHERE sph = ?"); viewport()->update(); set.insert(1);)c", false},
                      PlantedCode{"// UPDATE Sph SET zt = 0\n/* DELETE FROM lbxf */ int x = 0;", false},
                      PlantedCode{R"c(label->setText(QStringLiteral("Update")); QKeySequence seq(QKeySequence::Delete); update(); setFocus();)c", false},
                      PlantedCode{R"(const char* quote = "'"; char c = '"'; Run("SELECT sph FROM Sph"); const char* d = "update";)", false}),
    CaseName);

// Code that makes a source window code: a function taking any of Qt's widgets or a window, by
// pointer or reference, free or in a lambda; a write beside it is found. The controls take none.
class WindowCodeTest : public ::testing::TestWithParam<PlantedCode> {};

TEST_P(WindowCodeTest, HoldsNoWrite)
{
    const QString planted = QString::fromUtf8(GetParam().code) + QStringLiteral("\nstatic const char* planted = \"UPDATE Sph SET zt = 0\";\n");
    EXPECT_EQ(!WriteIn(Code(planted)).isEmpty(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfTakingAWidget, WindowCodeTest,
    ::testing::Values(PlantedCode{"void SaveTag(QWidget* parent, int tag) {}", true},
                      PlantedCode{"void SaveTag(int tag, QWidget *parent) {}", true},
                      PlantedCode{"bool SaveName(const QLineEdit& box) { return true; }", true},
                      PlantedCode{"static void Fill(QTableWidget &grid) {}", true},
                      PlantedCode{"void Ask(QWidget* const parent) {}", true},
                      PlantedCode{"auto fill = [](QComboBox* box) {};", true},
                      PlantedCode{"void Keep(TFsfjz* window) {}", true},
                      PlantedCode{"void TFsfjz::Keep() {}", true},
                      PlantedCode{"class Notes : public QPlainTextEdit {\n};", true},
                      PlantedCode{"void SaveTag(QObject* parent, const QString& tag) {}", false},
                      PlantedCode{"int Count(const QList<int>& tags) { return 0; }", false}),
    CaseName);

// Qt's SQL models in window code, and the controls: a plain query, or a model in a service.
class SqlModelTest : public ::testing::TestWithParam<PlantedCode> {};

TEST_P(SqlModelTest, IsFoundInWindowCodeOnly)
{
    EXPECT_EQ(!SqlModelIn(Code(InAWindow(GetParam().code))).isEmpty(), GetParam().found);
    EXPECT_TRUE(SqlModelIn(Code(InAService(GetParam().code))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryModel, SqlModelTest,
    ::testing::Values(PlantedCode{"QSqlTableModel model(nullptr, db); model.setTable(\"Sph\"); model.submitAll();", true},
                      PlantedCode{"auto* model = new QSqlRelationalTableModel(this);", true},
                      PlantedCode{"QSqlQueryModel model;", true},
                      PlantedCode{"QSqlQuery q(db); QStandardItemModel shown;", false}),
    CaseName);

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
    static const QRegularExpression named(QStringLiteral(R"re(\bDELETE\s+FROM\s+(?:\w+\.)?["`\[]?TLbxf\b)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression given(QStringLiteral(R"(\bDELETE\s+FROM\s+(?:%\d|_\b))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression openLinesTable(QStringLiteral(R"re("TLbxf")re"), QRegularExpression::CaseInsensitiveOption);
    const QString sql = SqlText(Code(text));
    return named.match(sql).hasMatch() || (given.match(sql).hasMatch() && openLinesTable.match(text).hasMatch());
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
          Case{R"c(Run("DELETE FROM \"TLbxf\" WHERE fth = ?");)c", true}, Case{R"c(Run("delete from [tlbxf] where fth = ?");)c", true},
          Case{R"c(Run("DELETE FROM public.\"TLbxf\" AS l WHERE l.fth = ?");)c", true},
          Case{R"c(Run("DELETE" " FROM" " TLbxf");)c", true},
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

// A file dialog, any other dialog of Qt's that lists files (the print dialog's box for the file
// to print to; the print preview opens that print dialog, and a page setup), or any list of files
// Qt fills, is made only in common/dialogs/FileDialogs, which keeps it from reading the files it
// lists: Qt's own would read the site's database files for their type, and closing that read drops
// the program's SQLite locks on them.
const QString FileDialogsPlace = QStringLiteral("common/dialogs/FileDialogs.cpp");

// What the rule finds in a source's code: a file dialog or a print dialog made (Qt's static
// choosers, one built or derived from), a model of files, icons of files or a type read from a
// file (a class named in a text, as a translation's context, is none).
QString FileDialogIn(const QString& code)
{
    static const QRegularExpression made(QStringLiteral(
        R"(\b(?<dialog>QFileDialog|QPrintDialog|QPrintPreviewDialog|QPageSetupDialog)\s*::\s*get\w+|)"
        R"(\bnew\s+(?&dialog)\b|<\s*(?&dialog)\s*>\s*\(|\b(?&dialog)\s+\w+\s*[({;]|\bpublic\s+(?&dialog)\b|)"
        R"((?<!")\bQ(?:FileSystemModel|FileIconProvider|AbstractFileIconProvider)\b(?!")|\bmimeTypeForFile\b)"));
    return made.match(code).captured(0);
}

TEST(HouseRules, FileDialogsAreMadeInTheirOnePlace)
{
    QStringList breaks;
    for (const QString& file : ProductSources())
        if (Relative(file) != FileDialogsPlace)
            if (const QString found = FileDialogIn(Code(Read(file))); !found.isEmpty()) breaks << Relative(file) + QStringLiteral(": ") + found;
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

TEST(HouseRules, AFileDialogMadeAnyWayIsFound)
{
    struct Case {
        const char* code;
        bool found;
    };
    for (const Case& c : {Case{"QString f = QFileDialog::getOpenFileName(this, t, d, f);", true},
                          Case{"QString f = QFileDialog :: getExistingDirectory(this);", true},
                          Case{"QFileDialog dialog(grid->window());", true}, Case{"QFileDialog dialog;", true},
                          Case{"auto* d = new QFileDialog(this);", true}, Case{"auto d = std::make_unique<QFileDialog>(this);", true},
                          Case{"class Chooser : public QFileDialog {};", true}, Case{"QFileSystemModel files;", true},
                          Case{"QMimeDatabase().mimeTypeForFile(info);", true}, Case{"class Icons : public QFileIconProvider {};", true},
                          Case{"QPrintDialog dialog(&printer);", true}, Case{"QPrintPreviewDialog preview(&printer);", true},
                          Case{"auto* setup = new QPageSetupDialog(&printer, this);", true},
                          Case{"return std::make_unique<QPrintDialog>(&printer, parent);", true},
                          Case{"qstrcmp(context, \"QAbstractFileIconProvider\")", false},
                          Case{"const std::unique_ptr<QPrintPreviewDialog> preview = MakePrintPreview(printer);", false},
                          Case{"void PutPrintFirst(QPrintPreviewDialog& preview)", false},
                          Case{"const std::unique_ptr<QFileDialog> made = MakeFileDialog(this);", false},
                          Case{"QFileDialog& dialog = *made; dialog.setAcceptMode(QFileDialog::AcceptSave);", false}})
        EXPECT_EQ(FileDialogIn(QString::fromLatin1(c.code)).isEmpty(), !c.found) << c.code;
}

// A branch on the kind of database, however it is spelt: asking the dialect which database it is,
// comparing a kind, switching on one, or asking the driver's name.
QStringList KindBranchesIn(const QString& code)
{
    static const QRegularExpression branch(QStringLiteral(
        R"(\bis(?:Postgres|PostgreSQL|Sqlite|SQLite)\s*\(|[=!]=\s*(?:\w+\s*::\s*)*DbKind\s*::|\bDbKind\s*::\s*\w+\s*[=!]=)"
        R"(|\bcase\s+(?:\w+\s*::\s*)*DbKind\s*::|\bswitch\s*\(.*\bkind\s*\(\s*\)|\bkind\s*\(\s*\)\s*[=!]=)"
        R"(|[=!]=\s*[^;]*\bkind\s*\(\s*\)|\bdriverName\s*\(\s*\)\s*[=!]=)"));
    QStringList found;
    for (const QString& line : code.split(u'\n'))
        if (branch.match(line).hasMatch()) found << line.trimmed();
    return found;
}

// Where a program legitimately chooses by the connection's kind: which server or file it talks to,
// and how it says so; how a backup or a restore reaches the database (a file's pages or the server's
// own tools). None of them is a dialect difference: a statement's text never depends on them.
struct KindChoice {
    const char* file;
    const char* line;  // a part of the line that chooses
};
constexpr KindChoice KindChoices[] = {
    {"common/data/SystemIni.cpp", "kind == DbKind::Postgres ? QStringLiteral(\"PostgreSQL\")"},  // the kind's name in System.ini
    {"common/dialogs/TFSqlServer.cpp", "== DbKind::Postgres ? 1 : 0"},                         // the connection dialog
    {"common/dialogs/TFSqlServer.cpp", "s.kind == DbKind::Postgres && !portOk"},
    {"common/data/SiteLink.cpp", "const bool postgres = settings.kind == DbKind::Postgres;"},  // the driver and the address
    {"common/data/SiteLink.cpp", "m_db.driverName() != (postgres ?"},
    {"common/app/SiteDatabase.cpp", "settings.kind == DbKind::Sqlite"},  // a new SQLite file is asked for
    {"common/app/Startup.cpp", "s.kind == DbKind::Sqlite && QFileInfo::exists"},
    {"common/app/StatusWindow.cpp", "s.kind == DbKind::Sqlite ? fdm.SqliteFilePath(s)"},  // where the program is connected
    {"backoffice/maintenance/SiteRestore.cpp", "kind() == DbKind::Sqlite ? restoreSqlite(path) : restorePostgres(path)"},
    {"backoffice/maintenance/SiteBackup.cpp", "kind() == DbKind::Postgres && FindTool(m_tools.Dump)"},
    {"backoffice/maintenance/SiteBackup.cpp", "kind() == DbKind::Sqlite) {"},
};

bool IsKindChoice(const QString& file, const QString& line)
{
    return std::any_of(std::begin(KindChoices), std::end(KindChoices), [&](const KindChoice& c) {
        return file == QLatin1String(c.file) && line.contains(QString::fromUtf8(c.line));
    });
}

// The branches on the database's kind of a source that are neither in SqlDialect nor a choice of
// which database to talk to.
QStringList KindBranchBreaks(const QString& file, const QString& text)
{
    if (file.startsWith(QStringLiteral("common/data/SqlDialect."))) return {};
    QStringList breaks;
    for (const QString& line : KindBranchesIn(Code(text)))
        if (!IsKindChoice(file, line)) breaks << file + QStringLiteral(": ") + line;
    return breaks;
}

// A dialect difference is one function of SqlDialect, named for what differs: the programs never
// branch on the kind of database themselves (tests and benchmarks may).
TEST(HouseRules, DialectDifferencesLiveInSqlDialect)
{
    QStringList breaks;
    for (const QString& file : ProductSources()) breaks << KindBranchBreaks(Relative(file), Read(file));
    EXPECT_TRUE(breaks.isEmpty()) << qPrintable(breaks.join(u'\n'));
}

TEST(HouseRules, EveryAllowedKindChoiceIsStillThere)
{
    for (const KindChoice& c : KindChoices) {
        const QStringList lines = KindBranchesIn(Code(Read(Root + u'/' + QLatin1String(c.file))));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(QString::fromUtf8(c.line)); }))
            << c.file << ": " << c.line;
    }
}

struct PlantedKindBranch {
    const char* file;
    const char* code;
    bool found;
};

void PrintTo(const PlantedKindBranch& p, std::ostream* os) { *os << p.file << ": " << p.code; }

class KindBranchTest : public ::testing::TestWithParam<PlantedKindBranch> {};

TEST_P(KindBranchTest, IsFoundOutsideSqlDialect)
{
    const PlantedKindBranch& p = GetParam();
    EXPECT_EQ(!KindBranchBreaks(QString::fromLatin1(p.file), QString::fromLatin1(p.code)).isEmpty(), p.found);
}

INSTANTIATE_TEST_SUITE_P(
    EverySpelling, KindBranchTest,
    ::testing::Values(PlantedKindBranch{"frontdesk/checkout/CheckoutBill.cpp", "if (fdm.Dialect().isPostgres()) x();", true},
                      PlantedKindBranch{"common/app/Startup.cpp", "if (!m_dialect.isPostgres()) return;", true},
                      PlantedKindBranch{"common/schema/Migrations.cpp", "return texts[dialect.isSqlite() ? 0 : 1];", true},
                      PlantedKindBranch{"backoffice/reports/ReportQuery.cpp", "const bool pg = d.kind() == DbKind::Postgres;", true},
                      PlantedKindBranch{"common/data/WriteAheadLog.cpp", "if (DbKind::Sqlite != fdm.Dialect().kind()) return;", true},
                      PlantedKindBranch{"monitor/sweep/RoomPass.cpp", "if (settings.kind==DbKind :: Postgres) x();", true},
                      PlantedKindBranch{"common/data/RowLocks.cpp", "return fdm.Dialect().kind() != kind;", true},
                      PlantedKindBranch{"common/data/Fdm.cpp", "if (kind == fdm.Dialect().kind()) x();", true},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "switch (fdm.Dialect().kind()) {\ndefault: break;\n}", true},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "switch (k) {\ncase DbKind::Sqlite: break;\n}", true},
                      PlantedKindBranch{"common/app/Startup.cpp", "if (fdm.ADOCon().driverName() == QStringLiteral(\"QPSQL\")) x();", true},
                      // an allowed choice is allowed in its own file and only there
                      PlantedKindBranch{"common/data/Fdm.cpp", "if (m_dialect.isPostgres()) x();", true},
                      PlantedKindBranch{"common/app/Startup.cpp", "const bool postgres = settings.kind == DbKind::Postgres;", true},
                      PlantedKindBranch{"common/data/Fdm.cpp", "const bool postgres = settings.kind == DbKind::Postgres;", true},
                      // the controls
                      PlantedKindBranch{"common/data/SiteLink.cpp", "const bool postgres = settings.kind == DbKind::Postgres;", false},
                      PlantedKindBranch{"common/data/SqlDialect.cpp", "return isPostgres() ? a : b;", false},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "if (fdm.Dialect().locksSingleRows()) x();", false},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "SqlDialect d(DbKind::Postgres); s.kind = DbKind::Sqlite;", false},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "// if (isPostgres()) x();\nint y = 0;", false},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "switch (node.kind) {\ncase Kind::Text: break;\n}", false},
                      PlantedKindBranch{"frontdesk/tags/TagRows.cpp", "const QString n = DbSettings::kindName(DbKind::Postgres);", false}),
    [](const ::testing::TestParamInfo<PlantedKindBranch>& info) {
        return (info.param.found ? "Planted" : "Control") + std::to_string(info.index);
    });
}  // namespace
