#pragma once
#include "TagNumberDialog.h"

// 退手牌: takes back a tag that was issued by mistake.
class TFtsp : public TagNumberDialog {
    Q_OBJECT
public:
    TFtsp(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 手牌号

    void RzBitBtn1Click() override;
};
