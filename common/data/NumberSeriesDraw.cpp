#include "NumberSeriesDraw.h"
#include "DocNumber.h"
#include "Fdm.h"
#include "LikePattern.h"
#include "RowLocks.h"

namespace {
// The counter of a number: the digits behind the prefix. Throws DbError when they are not digits.
qint64 counterOf(const QString& number, const QString& prefix)
{
    const QString tail = number.mid(prefix.length());
    bool ok = !tail.isEmpty();
    for (const QChar c : tail) ok = ok && c >= u'0' && c <= u'9';
    const qint64 counter = ok ? tail.toLongLong(&ok) : 0;
    if (!ok) throw DbError(TFdm::tr("单据编号“%1”的序号不是数字，无法生成新编号").arg(number));
    return counter;
}
}  // namespace

QString NumberSeriesDraw::highest(const QString& field, const QString& table, const QString& prefix)
{
    if (!TFdm::IsSafeIdentifier(field) || !TFdm::IsSafeIdentifier(table))
        throw DbError(TFdm::tr("编号字段或表名无效：%1.%2").arg(table, field));
    // The longest, then the highest: a counter grown past the pattern's width still counts as the highest.
    // Only the prefix's numbers are read, however many numbers of other prefixes sort above it.
    const QString above = AboveEveryStartingWith(prefix);
    const bool bounded = !above.isEmpty();
    SqlParams params{prefix};
    if (bounded) params << above;
    params << StartsWithPattern(prefix);
    m_fdm.OpenNumberQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? %4AND %1 LIKE ? ESCAPE '\\' "
                                   "ORDER BY %3 DESC, %1 DESC LIMIT 1")
                        .arg(field, table, m_fdm.Dialect().length(field), bounded ? QStringLiteral("AND %1 < ? ").arg(field) : QString()),
                    params);
    if (!m_fdm.ADOQdh.next() || m_fdm.ADOQdh.value(0).isNull()) return {};
    return m_fdm.ADOQdh.value(0).toString().trimmed();
}

namespace {
// True when the table holds a number of the prefix above the series' number in the given column
// (a number written by other means): one step of the field's index from that number on. Bound:
// the prefix's number pattern, and above it, unless unbounded, the least text above the prefix's.
QString higherNumberProbe(const QString& table, const QString& field, const QString& column, bool bounded)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 > NumberSeries.%3 %4AND %2 LIKE ? ESCAPE '\\')")
        .arg(table, field, column, bounded ? QStringLiteral("AND %1 < ? ").arg(field) : QString());
}

// The probe's values after the series' own: the text above the prefix's numbers when there is one,
// then the prefix's pattern.
SqlParams higherNumberValues(const QString& prefix)
{
    SqlParams values;
    if (const QString above = AboveEveryStartingWith(prefix); !above.isEmpty()) values << above;
    values << StartsWithPattern(prefix);
    return values;
}
}  // namespace

const QString& NumberSeriesDraw::drawStatementText(const QString& table, const QString& field, int width, bool bounded)
{
    QString& sql = m_drawStatements[table + u'.' + field + u'/' + QString::number(width) + (bounded ? u'<' : u'*')];
    if (!sql.isEmpty()) return sql;
    const QString counterText = QStringLiteral("CAST(Counter + 2 AS TEXT)");
    const QString nextNumber =
        QStringLiteral("Prefix || CASE WHEN length(%1) >= %2 THEN %1 ELSE substr('%3', 1, %2 - length(%1)) || %1 END")
            .arg(counterText)
            .arg(width)
            .arg(QString(width, u'0'));
    // The third column: the number drawn before is in the table, the new one is not, and no number
    // above it is. Past the pattern's width the numbers of the old width sort above the new ones,
    // so there the draw does not look above.
    sql = QStringLiteral("UPDATE NumberSeries SET Counter = Counter + 1, PreviousNumber = LastNumber, "
                         "LastNumber = NextNumber, NextNumber = %1 WHERE SeriesName = ? AND Prefix = ? "
                         "RETURNING Counter, LastNumber, "
                         "EXISTS (SELECT 1 FROM %2 WHERE %3 = NumberSeries.PreviousNumber) "
                         "AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3 = NumberSeries.LastNumber) "
                         "AND CASE WHEN %4 > ? THEN 1 = 1 ELSE NOT %5 END")
              .arg(nextNumber, table, field, m_fdm.Dialect().length(QStringLiteral("NumberSeries.LastNumber")),
                   higherNumberProbe(table, field, QStringLiteral("LastNumber"), bounded));
    return sql;
}

const QString& NumberSeriesDraw::knownRowDrawText(const QString& table, const QString& field, HigherNumbers higher)
{
    QString& sql = m_drawStatements[table + u'.' + field + u'/' + QString::number(int(higher))];
    if (sql.isEmpty()) {
        sql = QStringLiteral("UPDATE NumberSeries SET Counter = Counter + 1, PreviousNumber = LastNumber, "
                             "LastNumber = NextNumber, NextNumber = ? WHERE SeriesName = ? AND Prefix = ? "
                             "AND Counter = ? AND NextNumber = ? "
                             "AND EXISTS (SELECT 1 FROM %1 WHERE %2 = NumberSeries.LastNumber) "
                             "AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = NumberSeries.NextNumber)")
                  .arg(table, field);
        if (higher != HigherNumbers::NotLooked)
            sql += QStringLiteral(" AND NOT ") +
                   higherNumberProbe(table, field, QStringLiteral("NextNumber"), higher == HigherNumbers::BelowTheNextPrefix);
    }
    return sql;
}

QString NumberSeriesDraw::drawFromKnownRow(const QString& table, const QString& field, const QString& series,
                                           const QString& prefix, int width, qint64 counter)
{
    const QString number = DocNumberOf(prefix, counter + 1, width);
    SqlParams values{DocNumberOf(prefix, counter + 2, width), series, prefix, counter, number};
    // Past the pattern's width the numbers of the old width sort above the new ones: not looked at.
    HigherNumbers higher = HigherNumbers::NotLooked;
    if (number.length() <= prefix.length() + width) {
        higher = AboveEveryStartingWith(prefix).isEmpty() ? HigherNumbers::Unbounded : HigherNumbers::BelowTheNextPrefix;
        values += higherNumberValues(prefix);
    }
    QSqlQuery& draw = m_fdm.RunKept(knownRowDrawText(table, field, higher), values);
    const bool drawn = draw.numRowsAffected() == 1;
    draw.finish();
    return drawn ? number : QString();
}

QString NumberSeriesDraw::next(const QString& field, const QString& table, const QString& prefix,
                              const QString& pattern)
{
    if (!TFdm::IsSafeIdentifier(field) || !TFdm::IsSafeIdentifier(table))
        throw DbError(TFdm::tr("编号字段或表名无效：%1.%2").arg(table, field));
    if (!m_fdm.InTransaction()) {
        // Nothing is kept: the caller only looks at the number.
        const QString highest = this->highest(field, table, prefix);
        return highest.isEmpty() ? prefix + pattern : DocNumberOf(prefix, counterOf(highest, prefix) + 1, pattern.length());
    }
    LockBeforeNumberSeries(m_fdm);
    // Inside a transaction the series' row in NumberSeries holds the last number drawn and the
    // next one, so that a draw is one statement on one row however long the series is: it moves
    // the row on by one (locking it) and tells whether the number drawn before is still in the
    // table and the new one is not. Otherwise (a row deleted, a number written by other means,
    // another station's draw committed while this one waited) the series is read again.
    const QString series = table.toLower() + u'.' + field.toLower();
    const int width = int(pattern.length());
    // First from the series' row as this connection's last draw left it: while no other station
    // has drawn since and nothing undid that draw, one update that only tells whether it changed
    // the row draws the number, at less cost to SQLite than one that hands the row back.
    const bool fromKnownRow = m_fdm.Dialect().drawsFromKnownRow();
    const QString known = fromKnownRow ? series + u'/' + prefix + u'/' + QString::number(width) : QString();
    auto remember = [&](qint64 counter) {
        if (fromKnownRow) m_knownSeries.insert(known, counter);
    };
    if (fromKnownRow) {
        if (const auto counter = m_knownSeries.constFind(known); counter != m_knownSeries.cend()) {
            const qint64 last = *counter;
            const QString number = drawFromKnownRow(table, field, series, prefix, width, last);
            if (!number.isEmpty()) {
                remember(last + 1);
                return number;
            }
        }
    }
    const SqlParams higherValues = higherNumberValues(prefix);
    const QString& drawSql = drawStatementText(table, field, width, higherValues.size() == 2);
    auto drawFromRow = [&](bool* haveRow) -> QString {
        QSqlQuery& draw = m_fdm.keptStatement(drawSql);
        draw.bindValue(0, series);
        draw.bindValue(1, prefix);
        draw.bindValue(2, int(prefix.length()) + width);
        for (int i = 0; i < higherValues.size(); ++i) draw.bindValue(3 + i, higherValues[i]);
        if (!draw.exec()) {
            // As any failed statement: a draw the server undid to let another change on is run
            // again with its transaction.
            const QSqlQuery failed = std::move(draw);
            m_fdm.m_keptStatements.remove(drawSql);
            m_fdm.throwFailed(failed, drawSql);
        }
        *haveRow = draw.next();
        QString number;
        if (*haveRow && draw.value(2).toBool()) {
            const qint64 counter = draw.value(0).toLongLong();
            const QString drawn = DocNumberOf(prefix, counter, width);
            if (draw.value(1).toString() == drawn) {
                number = drawn;
                remember(counter);
            }
        }
        draw.finish();
        return number;
    };
    bool haveRow = false;
    QString number = drawFromRow(&haveRow);
    if (!number.isEmpty()) return number;
    if (!haveRow && !m_fdm.Dialect().lockSeries().isEmpty()) {
        // The first draw of a prefix: a second station waits here and then finds the row.
        m_fdm.Run(m_fdm.Dialect().lockSeries(), {series});
        number = drawFromRow(&haveRow);
        if (!number.isEmpty()) return number;
    }
    qint64 counter = 0;
    const QString highest = this->highest(field, table, prefix);
    if (highest.isEmpty()) {
        number = prefix + pattern;
        bool numeric = !pattern.isEmpty();
        for (const QChar c : pattern) numeric = numeric && c >= u'0' && c <= u'9';
        if (!numeric) return number;  // a pattern that is no counter is not kept
        counter = pattern.toLongLong();
    } else {
        counter = counterOf(highest, prefix) + 1;
        number = DocNumberOf(prefix, counter, width);
    }
    const SqlParams values{counter, number, DocNumberOf(prefix, counter + 1, width), series, prefix};
    remember(counter);
    if (haveRow)
        m_fdm.Run(QStringLiteral("UPDATE NumberSeries SET Counter = ?, LastNumber = ?, NextNumber = ? "
                           "WHERE SeriesName = ? AND Prefix = ?"),
            values);
    else
        m_fdm.Run(QStringLiteral("INSERT INTO NumberSeries (Counter, LastNumber, NextNumber, SeriesName, Prefix) "
                           "VALUES (?, ?, ?, ?, ?)"),
            values);
    return number;
}
