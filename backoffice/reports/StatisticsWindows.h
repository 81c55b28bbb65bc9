#pragma once
#include <QString>

class QWidget;
class TFdm;

// The settled-bill statistics with a column per payment method (结帐单统计), opened maximised.
void OpenSettledBillStatistics(TFdm& fdm, QWidget* parent = nullptr);
// The business summary by category (按类综合统计), shown modally; its report goes to the
// slip module's preview.
void OpenBusinessSummary(TFdm& fdm, const QString& operatorCode, QWidget* parent = nullptr);
