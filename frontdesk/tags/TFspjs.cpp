/*
 * Locks or unlocks one tag, with the direction taken from the tag's stored status and not chosen
 * by the operator. The status is read when the dialog opens with a tag, when the tag box is left
 * and again on confirming. m_loadedStatus carries it from that read to the question and on to the
 * change, so both work from the same value. After a failed change it is read again and the dialog
 * stays open.
 */
#include "TFspjs.h"
#include "app/TextLimits.h"
#include "dialogs/AskOrTell.h"
#include "TagForm.h"
#include "TagLock.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFspjs::TFspjs(TagDesk desk, const QString& tag, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fspjs"));
    setWindowTitle(QStringLiteral("手牌解锁/锁定"));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit2->setToolTip(QStringLiteral("输入手牌后车车"));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit3 = MakeEdit(this, "RzEdit3");
    LimitToColumn(RzEdit3, "Sph", "sptip");
    RzEdit3->setText(DefaultLockRemark.toString());
    RzEdit3->setToolTip(QStringLiteral("备注不能为空"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("确定[F2]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("取消[Esc]"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("手 牌 号："), RzEdit2);
    form->addRow(QStringLiteral("手牌状态："), RzEdit1);
    form->addRow(QStringLiteral("操作备注："), RzEdit3);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    RzEdit2->setText(tag.trimmed());
    RzEdit2->installEventFilter(this);
    // Covers leaving the box with Tab or the mouse; Return in the box is caught by eventFilter.
    connect(RzEdit2, &QLineEdit::editingFinished, this, &TFspjs::RzEdit2Exit);
    connect(RzEdit3, &QLineEdit::returnPressed, this, &TFspjs::RzBitBtn1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFspjs::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFspjs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (RzEdit2->text().trimmed().isEmpty()) {
        RzEdit2->setFocus();
        return;
    }
    // Text set by code raises no editingFinished, so a tag handed over by the opener has to be
    // loaded here.
    RzEdit2Exit();
    RzEdit3->setFocus();
}

void TFspjs::RzEdit2Exit()
{
    std::optional<LoadedTagStatus> loaded;
    if (!ShowDbError([&] { loaded = LoadTagStatus(m_desk.fdm, RzEdit2->text()); }, this)) return;
    // Without a result m_loadedStatus keeps its earlier value too, so a caller that must know
    // whether the tag exists has to look it up itself.
    if (!loaded) return;
    RzEdit1->setText(loaded->usingText);
    m_loadedStatus = loaded->status;
}

void TFspjs::RzBitBtn1Click()
{
    const QString tag = RzEdit2->text().trimmed();
    if (tag.isEmpty()) {
        AskOrTell(EnterTagThenReturnText.toString(), 0);
        RzEdit2->setFocus();
        return;
    }
    if (RzEdit3->text().trimmed().isEmpty()) {
        AskOrTell(RemarkRequiredText.toString(), 0);
        RzEdit3->setFocus();
        return;
    }
    RzEdit2Exit();  // the status of the tag now in the box, also when it was typed without leaving the box
    std::optional<LoadedTagStatus> exists;
    // RzEdit2Exit() does not tell whether it found the tag, so this second lookup decides. Without
    // it an unknown number would go on with the status of the tag loaded before it.
    if (!ShowDbError([&] { exists = LoadTagStatus(m_desk.fdm, tag); }, this)) return;
    if (!exists) {
        // RefusedChange carries no database error, so the text is shown and nothing is logged.
        ShowChangeFailure(RefusedChange(TagNumberMissingText.toString()), "lock", this);
        RzEdit2->setFocus();
        return;
    }
    // Status 2 selects unlocking; any other value, such as 0, selects locking.
    const bool unlock = m_loadedStatus == 2;
    const QString question = QStringLiteral("确认") + tag + (unlock ? QStringLiteral("要解锁吗？") : QStringLiteral("要锁定吗？"));
    if (!AskOrTell(question, 1)) return;
    WaitCursor hourglass;
    // The status behind the operator's answer goes along with the change.
    const TagChange r = LockOrUnlockTag(m_desk.fdm, m_desk.login.OperatorCode, tag, RzEdit3->text(), m_loadedStatus);
    hourglass.release();
    if (!r) {
        ShowChangeFailure(r, unlock ? "unlock" : "lock", this);
        RzEdit2Exit();  // the status as it is now
        return;
    }
    m_desk.announce(r.codes);
    accept();
}

void TFspjs::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzBitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFspjs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzEdit2Exit();
            if (RzEdit3->isEnabled()) RzEdit3->setFocus();
            // Return moves on to the remark and stops here, so it does not confirm the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
