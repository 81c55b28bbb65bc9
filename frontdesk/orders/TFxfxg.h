#pragma once
#include "LineEntryForm.h"
#include "OrderDesk.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// 消费修改: rewrites price, quantity and service staff of the line it is given; the technician
// page also its 点钟 and 加班 flags. The opener shows one page and fills it from the line.
class TFxfxg : public LineEntryForm {
    Q_OBJECT
public:
    TFxfxg(OrderDesk desk, const QString& lineId, bool mayEditSent, QWidget* parent = nullptr);

    QLabel* labxmmc;
    QLabel* labmc;
    QLabel* labsph;
    QLabel* labbm;
    QLabel* labsl;

    void ShowPage(bool technician);
    void Confirm(bool technician) override;

private:
    OrderDesk m_desk;
    QString m_lineId;
    bool m_mayEditSent;
};
