#pragma once
#include "slips/SlipPrint.h"
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class TFdm;
enum class RoomHistoryOrder;

// 客房开房历史统计 (the back office's 客房退房历史统计): reports the room stays of a period as a
// preview to print.
class TFkfkfls : public QDialog {
    Q_OBJECT
public:
    // print: sends the report (to the preview); order: how the stays are listed.
    TFkfkfls(TFdm& fdm, const QString& operatorCode, SlipPrint print, RoomHistoryOrder order, QWidget* parent = nullptr);

    QComboBox* RzComboBox1;  // 查询类型：未退房纪录 / 已退房纪录
    QComboBox* RzComboBox2;  // 包房类型
    QComboBox* RzComboBox3;  // 包房号 (contained)
    QDateEdit* RzDateTimePicker5;  // start date
    QTimeEdit* RzDateTimePicker6;  // start time
    QDateEdit* RzDateTimePicker7;  // end date
    QTimeEdit* RzDateTimePicker8;  // end time
    QPushButton* RzBitBtn2;  // 查询

    void RzBitBtn2Click();

private:
    TFdm& m_fdm;
    QString m_operatorCode;
    SlipPrint m_print;
    RoomHistoryOrder m_order;
    QStringList m_typeCodes;  // beside each entry of RzComboBox2; empty for 所有包房
};
