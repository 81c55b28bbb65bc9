#pragma once
#include "booking/ConsumptionLine.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <map>

class TFdm;

// The clocks of a tag (Sph) the tag passes move on.
enum class TagClock { BathFee, Overnight };

// What a transaction's charges write just before its commit, each kind in a few statements
// rather than one per charge. Only for charges that never read it back before then.
class AtCommit {
public:
    void AddLine(ConsumptionLine line) { m_lines.append(std::move(line)); }
    void SetClock(TagClock clock, const QString& tag, const QDateTime& at);
    // Throws DbError. Keeps what it wrote until Clear(), which follows the commit or the rollback.
    void Write(TFdm& fdm);
    void Clear();

private:
    QList<ConsumptionLine> m_lines;
    std::map<QString, QDateTime> m_bathFeeClocks, m_overnightClocks;
};
