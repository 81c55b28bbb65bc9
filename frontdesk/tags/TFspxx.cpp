/*
 * Turns a typed tag into the main tag of its group and runs the split dialog on that group. The
 * lookup fills a SplitTarget; an empty mainTag means a refusal, whose message is shown while the
 * dialog stays open. Otherwise the main tag goes into the login state and the split runs modally
 * on top.
 */
#include "TFspxx.h"
#include "TFspcf.h"
#include "TagForm.h"
#include "TagSplit.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFspxx::TFspxx(TagDesk desk, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fspxx"));
    setWindowTitle(QStringLiteral("手牌信息"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确认[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃[Esc]"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入要拆分的手牌信息："), this));
    layout->addWidget(RzEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &TFspxx::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFspxx::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFspxx::RzBitBtn1Click()
{
    SplitTarget target;
    if (!ShowDbError([&] { target = GroupToSplit(m_desk.fdm, m_desk.login.AreaCode, RzEdit1->text()); }, this)) return;
    if (target.mainTag.isEmpty()) {
        TFWxts::ShowTip(target.message, this);
        RzEdit1->setFocus();
        return;
    }
    // login is a reference inside TagDesk, so the change reaches every holder of that LoginState
    // and not just this dialog's copy of the desk.
    m_desk.login.SelectedMainTag = target.mainTag;
    {
        TFspcf split(m_desk, target.mainTag, this);
        split.exec();
    }
    // Closes even when the split was cancelled; its result is not read.
    accept();
}

void TFspxx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
