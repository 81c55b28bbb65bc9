#pragma once
#include "TagDesk.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 手牌信息: asks for a tag and opens the split dialog on its group.
class TFspxx : public QDialog {
    Q_OBJECT
public:
    TFspxx(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;  // 确认[F2]
    QPushButton* RzBitBtn2;  // 放弃[Esc]

    void RzBitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TagDesk m_desk;
};
