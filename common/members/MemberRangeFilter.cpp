/*
 * Lets the operator tick and enter the lower and upper end of a range and turns them into a member
 * list statement. The base class holds the whole window; TFzdjf and TFzdye differ in their texts,
 * object name and the query function they pass in. OK calls that function and stores its result
 * for Chosen, which the caller reads after the dialog closes. Nothing is run against the database
 * here.
 */
#include "MemberRangeFilter.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

// The dialect is kept as a reference and used only when OK is clicked, so it must outlive the
// window.
MemberRangeFilter::MemberRangeFilter(const SqlDialect& dialect, QueryMaker maker, const QString& caption,
                                     const QString& fromText, const QString& toText, QWidget* parent)
    : QDialog(parent), m_dialect(dialect), m_maker(maker)
{
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    // box and spin are references to the member pointers, so each call sets the fields that
    // RzBitBtn1Click reads later.
    const auto row = [&](int r, QCheckBox*& box, QSpinBox*& spin, const QString& text, const char* boxName,
                         const char* spinName) {
        box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(boxName));
        spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(spinName));
        // A QSpinBox starts with the range 0 to 99, which would shut out negative points and
        // larger balances.
        spin->setRange(-99999999, 99999999);
        grid->addWidget(box, r, 0);
        grid->addWidget(spin, r, 1);
    };
    row(0, RzCheckBox1, RzSpinEdit1, fromText, "RzCheckBox1", "RzSpinEdit1");
    row(1, RzCheckBox2, RzSpinEdit2, toText, "RzCheckBox2", "RzSpinEdit2");
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    grid->addWidget(RzBitBtn1, 2, 0);
    grid->addWidget(RzBitBtn2, 2, 1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &MemberRangeFilter::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void MemberRangeFilter::RzBitBtn1Click()
{
    // An unticked end is passed as nullopt, not as its number: with only the first box ticked at
    // 100, the maker gets (100, nullopt).
    m_chosen = m_maker(m_dialect, RzCheckBox1->isChecked() ? std::optional<int>(RzSpinEdit1->value()) : std::nullopt,
                       RzCheckBox2->isChecked() ? std::optional<int>(RzSpinEdit2->value()) : std::nullopt);
    accept();
}

TFzdjf::TFzdjf(const SqlDialect& dialect, QWidget* parent)
    : MemberRangeFilter(dialect, &PointsFilterQuery, QStringLiteral("指定积分过滤"), QStringLiteral("起始积分从"),
                        QStringLiteral("截至积分到"), parent)
{
    setObjectName(QStringLiteral("TFzdjf"));
}

TFzdye::TFzdye(const SqlDialect& dialect, QWidget* parent)
    : MemberRangeFilter(dialect, &BalanceFilterQuery, QStringLiteral("指定储值卡余额过滤"), QStringLiteral("起始卡余额"),
                        QStringLiteral("截至卡余额"), parent)
{
    setObjectName(QStringLiteral("TFzdye"));
}
