#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 手牌解锁/锁定: locks a tag with a remark (a lost wristband), or unlocks a locked one.
class TFspjs : public QDialog {
    Q_OBJECT
public:
    // The tag handed over by the opener is loaded on show.
    TFspjs(TagDesk desk, const QString& tag, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 手 牌 号
    QLineEdit* RzEdit1;  // 手牌状态 (read only)
    QLineEdit* RzEdit3;  // 操作备注
    QPushButton* RzBitBtn1;  // 确定[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]

    // Reads the typed tag's status; a tag not found leaves the shown status as it was.
    void RzEdit2Exit();
    void RzBitBtn1Click();
    int LoadedStatus() const { return m_loadedStatus; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TagDesk m_desk;
    int m_loadedStatus = 0;
};
