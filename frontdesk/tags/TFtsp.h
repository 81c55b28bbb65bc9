#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 退手牌: takes back a tag that was issued by mistake.
class TFtsp : public QDialog {
    Q_OBJECT
public:
    TFtsp(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 手牌号
    QPushButton* RzBitBtn1;  // 确定[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]

    void RzBitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TagDesk m_desk;
};
