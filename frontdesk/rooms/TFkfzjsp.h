#pragma once
#include "RoomDesk.h"
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// 追加手牌: issues further free tags into the group of the occupied room it is given.
class TFkfzjsp : public QDialog {
    Q_OBJECT
public:
    TFkfzjsp(RoomDesk desk, const QString& room, QWidget* parent = nullptr);

    QListWidget* DBGridEh1;    // 可供选择的手牌
    QLineEdit* RzEdit1;        // 手牌搜索[F3]
    QPushButton* RzBitBtn1;    // 确认 (add the current tag)
    QTreeWidget* RzTreeView1;  // 追加的手牌组
    QPushButton* RzBitBtn3;    // 确认[F2]
    QPushButton* RzBitBtn4;    // 取消[Esc]

    void FillList();
    void RzBitBtn1Click();
    void RzBitBtn3Click();
    // The tags chosen here, in tree order.
    QStringList AppendedTags() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RoomDesk m_desk;
    QString m_mainTag;
};
