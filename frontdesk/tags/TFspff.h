#pragma once
#include "TagDesk.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// 手牌发放: issues the free tag the board handed over with a remark, and optionally goes on
// to order entry.
class TFspff : public QDialog {
    Q_OBJECT
public:
    TFspff(TagDesk desk, const QString& tag, QWidget* parent = nullptr);

    QLabel* labsph;  // the tag (hidden)
    QLabel* Label1;  // the question
    QComboBox* RzComboBox1;
    QPushButton* RzBitBtn7;  // 确认[F2]
    QPushButton* RzBitBtn1;  // 发放并加单[F3]
    QPushButton* RzBitBtn2;  // 放弃[Esc]

    void RzBitBtn7Click();
    void RzBitBtn1Click();
    // The last line the issue booked; empty when it booked none.
    QString IssuedLineId() const { return m_issuedLineId; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool issue();
    TagDesk m_desk;
    QString m_issuedLineId;
};
