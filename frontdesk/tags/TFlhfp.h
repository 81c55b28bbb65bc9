#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// 联合发牌: several free tags, typed by number or wristband id, issued at once as one group
// under the first of them.
class TFlhfp : public QDialog {
    Q_OBJECT
public:
    TFlhfp(TagDesk desk, QWidget* parent = nullptr);

    QTreeWidget* RzListView1;  // 手牌号, 标记; rows with check boxes
    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn3;  // 添加
    QPushButton* RzBitBtn4;  // 移除
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 放弃
    QStatusBar* StatusBar;
    QTimer* Timer1;  // the wristband reader's; not started while the reader is off

    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void RzBitBtn1Click();
    QStringList ListedTags() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RzListView1Change(QTreeWidgetItem* item);
    TagDesk m_desk;
};
