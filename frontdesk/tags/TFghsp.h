#pragma once
#include "TagNumberDialog.h"

// 更换手牌: moves a guest from an in-use tag to a free one.
class TFghsp : public TagNumberDialog {
    Q_OBJECT
public:
    TFghsp(TagDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 原 手 牌
    QLineEdit* RzEdit1;  // 目标手牌

    void RzBitBtn1Click() override;
};
