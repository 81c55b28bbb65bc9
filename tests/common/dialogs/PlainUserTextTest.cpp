#include "app/PlainTextLabels.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "support/ModalHelper.h"
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// A member's name or a remark can hold anything a user typed: markup shows as typed.
namespace {
const QString Marked = QStringLiteral("<b>王五</b><img src=\"x.png\">");

// The format of the label that shows the text, then the first button.
ModalAction noteFormat(Qt::TextFormat* format)
{
    return [format](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (label->text().contains(Marked)) *format = label->textFormat();
        modal->findChildren<QPushButton*>().value(0)->click();
    };
}
}  // namespace

TEST(PlainUserText, TheSharedMessageBoxesShowMarkupAsTyped)
{
    const QList<std::pair<const char*, std::function<void()>>> boxes{
        {"AskOrTell tell", [] { AskOrTell(QStringLiteral("会员") + Marked, 0); }},
        {"AskOrTell ask", [] { AskOrTell(QStringLiteral("会员") + Marked, 1); }},
        {"TFWxts", [] { TFWxts::ShowTip(QStringLiteral("会员") + Marked); }},
        {"TFtip", [] { TFtip::Ask(QStringLiteral("会员") + Marked); }},
    };
    for (const auto& [what, show] : boxes) {
        Qt::TextFormat format = Qt::AutoText;
        AnswerModals({noteFormat(&format)});
        show();
        EXPECT_EQ(PendingModalActions(), 0) << what;
        EXPECT_EQ(format, Qt::PlainText) << what;
    }
}

TEST(PlainUserText, EveryLabelOfTheProgramIsPlain)
{
    const std::unique_ptr<QObject> rule(InstallPlainTextLabels());
    QWidget window;
    auto* name = new QLabel(Marked, &window);
    window.show();
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    // A label made later, and a message box of Qt's own.
    auto* remark = new QLabel(&window);
    remark->setText(Marked);
    remark->show();
    EXPECT_EQ(remark->textFormat(), Qt::PlainText);
    Qt::TextFormat format = Qt::AutoText;
    AnswerModals({noteFormat(&format)});
    QMessageBox::information(&window, QStringLiteral("系统提示"), Marked);
    EXPECT_EQ(format, Qt::PlainText);
}
