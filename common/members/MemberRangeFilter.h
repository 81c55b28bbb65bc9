#pragma once
#include "MemberList.h"
#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

// A range of whole numbers, each end ticked to apply; "确定" leaves the member list's statement
// for the range.
class MemberRangeFilter : public QDialog {
    Q_OBJECT
public:
    using QueryMaker = MemberListQuery (*)(const SqlDialect&, std::optional<int>, std::optional<int>);
    MemberRangeFilter(const SqlDialect& dialect, QueryMaker maker, const QString& caption, const QString& fromText,
                      const QString& toText, QWidget* parent);
    void RzBitBtn1Click();  // 确定
    // The statement chosen; empty sql when the window was left.
    MemberListQuery Chosen() const { return m_chosen; }

    QCheckBox* RzCheckBox1;
    QCheckBox* RzCheckBox2;
    QSpinBox* RzSpinEdit1;
    QSpinBox* RzSpinEdit2;
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn2;

private:
    const SqlDialect& m_dialect;
    QueryMaker m_maker;
    MemberListQuery m_chosen;
};

// 指定积分过滤: all kinds of cards by their points.
class TFzdjf : public MemberRangeFilter {
    Q_OBJECT
public:
    explicit TFzdjf(const SqlDialect& dialect, QWidget* parent = nullptr);
};

// 指定储值卡余额过滤: stored-value cards by their balance.
class TFzdye : public MemberRangeFilter {
    Q_OBJECT
public:
    explicit TFzdye(const SqlDialect& dialect, QWidget* parent = nullptr);
};
