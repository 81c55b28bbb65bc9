#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 更换手牌: moves a guest from an in-use tag to a free one.
class TFghsp : public QDialog {
    Q_OBJECT
public:
    TFghsp(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 原 手 牌
    QLineEdit* RzEdit1;  // 目标手牌
    QPushButton* RzBitBtn1;  // 确定[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]

    void RzBitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TagDesk m_desk;
};
