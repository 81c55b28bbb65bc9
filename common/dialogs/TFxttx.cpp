/*
 * Builds one dialog that serves two purposes. As constructed, it takes a typed text, and the
 * confirm button saves it through SaveTagReminder under the tag code held in the hidden labsph,
 * which must be filled before the click. After ShowReminderReadOnly the same widgets only display
 * a text, and the close button replaces the other two.
 */
#include "dialogs/TFxttx.h"
#include "dialogs/AskOrTell.h"
#include "app/TextLimits.h"
#include "data/Fdm.h"
#include "dialogs/TagReminder.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxttx::TFxttx(TFdm& fdm, QWidget* parent) : QDialog(parent), m_fdm(fdm)
{
    setObjectName(QStringLiteral("TFxttx"));
    setWindowTitle(QStringLiteral("窗口提示"));
    Label4 = new QLabel(QStringLiteral("请输入要提示的备注信息："), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    RzMemo1 = new QPlainTextEdit(this);
    // Names the same column that SaveTagReminder writes, so the two have to change together.
    LimitToColumn(RzMemo1, "Sph", "sptip");
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    labsph = new QLabel(this);
    labsph->setObjectName(QStringLiteral("labsph"));
    labsph->hide();
    RzBitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("放弃"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Push buttons in a QDialog are auto-default; switching that off keeps Enter from pressing
    // one.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(RzMemo1, 1);
    layout->addWidget(labsph);
    layout->addLayout(buttons);
    resize(420, 260);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxttx::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFxttx::ShowReminderReadOnly(const QString& reminder)
{
    Label4->setText(QStringLiteral("客户结账提示"));
    RzBitBtn1->hide();
    RzBitBtn2->hide();
    RzBitBtn3->show();
    QFont font = RzMemo1->font();
    font.setPointSize(12);
    RzMemo1->setFont(font);
    // A style sheet colour also applies to a disabled widget, so the text stays red instead of
    // turning grey.
    RzMemo1->setStyleSheet(QStringLiteral("color: red"));
    RzMemo1->setEnabled(false);
    RzMemo1->setPlainText(reminder);
}

void TFxttx::RzBitBtn1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = true;
    try {
        SaveTagReminder(m_fdm, labsph->text(), RzMemo1->toPlainText());
    } catch (const DbError&) {
        saved = false;
    }
    // Comes before the message, so that the box does not open under the wait cursor; the flag
    // carries the failure this far.
    QApplication::restoreOverrideCursor();
    if (!saved) {
        AskOrTell(QStringLiteral("保存失败！"), 0);
        // The dialog stays open with the typed text, ready for another try.
        return;
    }
    accept();
}
