/*
 * Fits the split dialog to the checkout. The base constructor builds the widgets and the tree;
 * this one then changes the texts and ties both change buttons to one operator right. Return in
 * the tree takes the same path as a double-click. After a commit the base calls Committed, which
 * keeps the outcome for the opener to read.
 */
#include "TFjzspcf.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

TFjzspcf::TFjzspcf(TagDesk desk, const QString& groupMainTag, const QString& checkoutTag, QWidget* parent)
    : TFspcf(std::move(desk), groupMainTag, parent), m_groupMainTag(groupMainTag.trimmed()),
      m_checkoutTag(checkoutTag.trimmed())
{
    setObjectName(QStringLiteral("Fjzspcf"));
    setWindowTitle(QStringLiteral("手牌查看"));
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("提示：鼠标双击")))
            label->setText(QStringLiteral("提示：↑↓键可选择,回车或双击可拆分;"));
    RzTreeView1->installEventFilter(this);
    // Looking at the group needs no right; changing it does.
    RzBitBtn1->setEnabled(m_desk.login.OperatorRights.cfsp);
    RzBitBtn2->setEnabled(m_desk.login.OperatorRights.cfsp);
}

bool TFjzspcf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzTreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzTreeView1DblClick(RzTreeView1->currentItem());
            return true;
        }
    }
    return TFspcf::eventFilter(watched, event);
}

void TFjzspcf::Committed(bool dissolved, const QStringList& tags)
{
    m_changed = true;
    // Example: the checkout was opened for 15 in group 12. Dissolving 15 makes 15 the main tag;
    // dissolving only 18 leaves it at 12.
    if (dissolved && tags.contains(m_checkoutTag)) m_groupMainTag = m_checkoutTag;
}
