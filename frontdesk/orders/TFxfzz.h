#pragma once
#include "OrderDesk.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// 消费转账: moves the open lines of the source tag to another tag in use.
// Accepted after a full transfer (the order window closes too).
class TFxfzz : public QDialog {
    Q_OBJECT
public:
    TFxfzz(OrderDesk desk, const QString& source, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;        // 转入手牌[F2]
    QPushButton* RzBitBtn4;    // 转账[F3]
    QPushButton* RzBitBtn2;    // 全账后留牌[F4]
    QPushButton* RzBitBtn5;    // 全账后离开[F5]
    QPushButton* RzBitBtn3;    // 取消[Esc]
    QCheckBox* RzCheckBox1;    // 打印转账单
    QCheckBox* RzCheckBox2;    // 状态[F6]
    QTreeWidget* RzTreeView1;  // the source's group
    QTreeWidget* RzListView1;  // the source's lines, checked

    bool FullTransferDone() const { return m_full; }
    void RzBitBtn4Click();
    void RzBitBtn2Click();
    void RzBitBtn5Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void run(int mode);
    OrderDesk m_desk;
    QString m_source;
    bool m_full = false;
};
