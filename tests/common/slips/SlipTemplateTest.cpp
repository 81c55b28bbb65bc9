/*
 * Follows a slip from template choice to paper: PaperTemplate picks the file for a paper width,
 * SlipTemplate parses the text and fills in variables and datasets, SlipDocument lays the html
 * out, and QtSlipOutput prints, previews or writes a PDF. The preview tests must queue their
 * answer with AnswerModals before calling Send, because the preview blocks until it is closed;
 * PendingModalActions then shows whether the answer was used.
 */
#include "slips/PaperTemplate.h"
#include "slips/SlipOutput.h"
#include "slips/SlipTemplate.h"
#include "support/ModalHelper.h"
#include "support/QtPrint.h"
#include <QTemporaryDir>
#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QToolBar>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
SlipRow Row(std::initializer_list<std::pair<QString, QString>> values)
{
    SlipRow row;
    for (const auto& [k, v] : values) row.set(k, v);
    return row;
}

SlipRenderResult Render(const QString& text, const SlipData& data)
{
    QString error;
    const auto tpl = SlipTemplate::parse(text, &error);
    EXPECT_TRUE(tpl.has_value()) << error.toStdString();
    return tpl ? tpl->render(data) : SlipRenderResult{};
}
}  // namespace

TEST(PaperTemplateTest, ChoosesTheVariantByTrimmedPaperWidth)
{
    // Only 58, 76 and 80 select a variant. The whole value has to match: 8O with a letter O and
    // 580 fall back to the plain file, just as an empty width does.
    const struct {
        const char* paper;
        const char* file;
    } cases[] = {{"58", "结帐单58"}, {"76", "结帐单76"}, {"80", "结帐单80"}, {" 80 ", "结帐单80"},
                 {"其它", "结帐单"},  {"", "结帐单"},     {"8O", "结帐单"},   {"580", "结帐单"}};
    for (const auto& c : cases)
        EXPECT_EQ(PaperTemplate(QStringLiteral("/opt/q/"), QStringLiteral("结帐单"), QString::fromUtf8(c.paper)),
                  QStringLiteral("/opt/q/Report/") + QString::fromUtf8(c.file) + QStringLiteral(".qtpl"))
            << c.paper;
}

TEST(PaperTemplateTest, LayoutWidthFollowsThePaper)
{
    const QString html = QStringLiteral("<table width=\"100%\"><tr><td width=\"50%\">a</td><td>b</td></tr></table>");
    const double w58 = SlipDocument({QString(), html, PaperWidth::Mm58})->textWidth();
    const double w80 = SlipDocument({QString(), html, PaperWidth::Mm80})->textWidth();
    const double plain = SlipDocument({QString(), html, PaperWidth::Plain})->textWidth();
    // Comparing ratios keeps the check free of the unit textWidth uses: 80 paper must lay out
    // 72/48 = 1.5 times as wide as 58 paper.
    EXPECT_NEAR(w80 / w58, 72.0 / 48.0, 1e-6);
    EXPECT_NEAR(plain / w80, 190.0 / 72.0, 1e-6);
}

TEST(SlipTemplateTest, ValuesAreInsertedAsTextNeverEvaluated)
{
    SlipData data;
    // The value holds markup and a placeholder of its own. Both must survive as typed, so inserted
    // text has to be escaped and not scanned again for names.
    data.variables[QStringLiteral("备注")] = QStringLiteral("<b>粗</b> {{收银员}} 'x' & y");
    data.variables[QStringLiteral("收银员")] = QStringLiteral("A01");
    const SlipRenderResult r = Render(QStringLiteral("<p>{{备注}}|{{收银员}}</p>"), data);
    EXPECT_TRUE(r.unknownNames.isEmpty());
    // Reading the html back through QTextDocument undoes the escaping, so the check does not
    // depend on which entities were used.
    QTextDocument doc;
    doc.setHtml(r.html);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("<b>粗</b> {{收银员}} 'x' & y|A01"));
}

TEST(SlipTemplateTest, BlocksRepeatPerRowAndDetailRowsFollowTheirMaster)
{
    SlipData data;
    data.datasets[QStringLiteral("kinds")].rows = {Row({{"Deskkind", "男宾"}}), Row({{"Deskkind", "女宾"}})};
    // The 女宾 row comes first here and one key is spelled XDLX, so the output shows that the kinds
    // rows set the order and that field names match whatever their case.
    SlipDataset tags{{Row({{"xdlx", "女宾"}, {"xdh", "202 "}}), Row({{"XDLX", "男宾"}, {"xdh", "101 102 "}})},
                     QStringLiteral("kinds"), QStringLiteral("Deskkind"), QStringLiteral("xdlx")};
    data.datasets[QStringLiteral("tags")] = tags;
    data.datasets[QStringLiteral("empty")] = {};
    data.variables[QStringLiteral("空")] = QString();
    data.variables[QStringLiteral("有")] = QStringLiteral("1");
    // Each kinds row pulls in the tags row whose xdlx equals its Deskkind. An empty variable acts
    // like an empty dataset, so {{^空}} prints N. Outside its block {{tags.xdh}} gives 202, the row
    // stored first, and a column of an empty dataset prints nothing without being reported as
    // unknown.
    const SlipRenderResult r =
        Render(QStringLiteral("{{#kinds}}[{{deskkind}}:{{#tags}}{{xdh}}{{/tags}}]{{/kinds}}"
                              "{{^empty}}none{{/empty}}{{#empty}}x{{/empty}}{{#空}}E{{/空}}{{#有}}Y{{/有}}{{^空}}N{{/空}}"
                              "{{tags.xdh}}{{!ignored}}{{nosuch}}{{empty.col}}"),
               data);
    EXPECT_EQ(r.html, QStringLiteral("[男宾:101 102 ][女宾:202 ]noneYN202 "));
    EXPECT_EQ(r.unknownNames, QStringList{QStringLiteral("nosuch")});
}

TEST(SlipTemplateTest, FaultyTemplatesAreRefusedWithAReason)
{
    // In order: a block never closed, a close without an open, a close of another block, an
    // unfinished tag, an empty name, a paper directive without a width.
    for (const char* text : {"{{#a}}x", "x{{/a}}", "{{#a}}{{/b}}", "{{x", "{{}}", "{{@paper}}"}) {
        QString error;
        EXPECT_FALSE(SlipTemplate::parse(QString::fromUtf8(text), &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    QString error;
    EXPECT_FALSE(SlipTemplate::load(QStringLiteral("/no/such/结帐单.qtpl"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("找不到打印模板"))) << error.toStdString();
    const auto paper = SlipTemplate::parse(QStringLiteral("{{@paper 58}}x"));
    ASSERT_TRUE(paper.has_value());
    EXPECT_EQ(paper->paperDirective(), QStringLiteral("58"));
    EXPECT_EQ(paper->render({}).html, QStringLiteral("x"));
}

// Sending to a printer that is not installed is reported; the preview still opens, and the
// operator chooses a printer from it.
TEST(SlipOutputTest, UnknownPrinterIsReportedOnlyWhenSending)
{
    QtSlipOutput output;
    const RenderedSlip slip{QStringLiteral("t"), QStringLiteral("<p>x</p>"), PaperWidth::Mm80};
    SendOutcome r = output.Send(slip, {QStringLiteral("没有这台打印机-XYZ"), false, 1, false});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("没有这台打印机-XYZ"))) << r.error.toStdString();

    QString shown;
    AnswerModals({CloseWindow(&shown)});
    // Only the last flag differs from the call above; it asks for the preview.
    r = output.Send(slip, {QStringLiteral("没有这台打印机-XYZ"), false, 1, true});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(shown, QStringLiteral("QPrintPreviewDialog"));
}

// The preview's print button shows on a narrow preview (682 pixels wide, English captions),
// never behind the toolbar's extension button.
TEST(SlipOutputTest, ThePreviewsPrintButtonShowsOnANarrowWindow)
{
    QtSlipOutput output;
    const RenderedSlip slip{QStringLiteral("换班管理"), QStringLiteral("<p>交班报表</p>"), PaperWidth::Mm80};
    bool printShown = false;
    int toolbars = 0;
    AnswerModals({[&](QWidget* modal) {
        modal->resize(682, 500);
        // The resize has to reach the toolbar's layout before positions are read.
        QCoreApplication::processEvents();
        const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QToolBar* bar : modal->findChildren<QToolBar*>()) {
            ++toolbars;
            bar->layout()->activate();
            for (QAction* action : bar->actions()) {
                if (action->text() != print) continue;
                const QWidget* button = bar->widgetForAction(action);
                // The button's geometry is relative to the toolbar, so it can be tested against
                // the toolbar's own rectangle; a button lying partly outside does not count as
                // shown.
                printShown = button && button->isVisible() && bar->rect().contains(button->geometry());
            }
        }
        modal->close();
    }});
    output.Send(slip, {QString(), false, 1, true});
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_GT(toolbars, 0);
    EXPECT_TRUE(printShown);
}

TEST(SlipOutputTest, WritesRollAndPlainSlipsAsPdf)
{
    QTemporaryDir dir;
    for (PaperWidth paper : {PaperWidth::Mm58, PaperWidth::Plain}) {
        const QString path = dir.filePath(QStringLiteral("slip%1.pdf").arg(int(paper)));
        const SendOutcome r =
            QtSlipOutput::WritePdf({QStringLiteral("结帐单"), QStringLiteral("<p>结账单 A01</p>"), paper}, path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A PDF begins with these four bytes, so this checks for a real document and not just an
        // existing file.
        EXPECT_TRUE(f.read(4) == "%PDF");
    }
}
