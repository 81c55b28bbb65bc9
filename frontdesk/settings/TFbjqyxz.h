#pragma once
#include "CodeChoiceDialog.h"

// 本机所在区域选择: the area of this machine; saved at once into System.ini and areaCode.
class TFbjqyxz : public CodeChoiceDialog {
    Q_OBJECT
public:
    TFbjqyxz(TFdm& fdm, QString& areaCode, QWidget* parent = nullptr);
    void RzBitBtn1Click() override;

private:
    TFdm& m_fdm;
    QString& m_areaCode;
};
