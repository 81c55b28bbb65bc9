#pragma once
#include "DiscountSchemes.h"
#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;
class TFdm;

// 折扣方案选择: the checkout schemes granted to the operator and valid today. Choosing one
// leaves it in Chosen and closes; the opener rebuilds its bill with it.
class TFzkxz : public QDialog {
    Q_OBJECT
public:
    // Throws DbError when the list cannot be read.
    TFzkxz(TFdm& fdm, const QString& operatorCode, const QDate& today, QWidget* parent = nullptr);

    std::optional<DiscountScheme> Chosen;

    QTableWidget* DBGridEh1;
    QPushButton* RzBitBtn2;  // 选择
    QPushButton* RzBitBtn3;  // 关闭

    void RzBitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<DiscountScheme> m_schemes;
};
