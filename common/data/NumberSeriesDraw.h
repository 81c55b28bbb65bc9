#pragma once
#include <QHash>
#include <QString>

class TFdm;

// The document numbers of the data module (TFdm::NextDocNumber, TFdm::HighestDocNumber). Inside a
// transaction a series' row in NumberSeries holds the last number drawn and the next one, so that
// a draw is one statement on one row however long the series is; this connection remembers each
// series' counter as its last draw left it, so that the next draw, while no other station drew
// meanwhile, only moves the row on.
class NumberSeriesDraw {
public:
    explicit NumberSeriesDraw(TFdm& fdm) : m_fdm(fdm) {}
    QString next(const QString& field, const QString& table, const QString& prefix, const QString& pattern);
    QString highest(const QString& field, const QString& table, const QString& prefix);
    // The connection ended: what it knew of the series' rows is no longer a hint.
    void forget() { m_knownSeries.clear(); }

private:
    // The draw's statement for a table's field and a pattern width, built once.
    const QString& drawStatementText(const QString& table, const QString& field, int width, bool bounded);
    // A draw from the series' row as this connection last left it (counter: the row's Counter
    // then); the number drawn, or empty when the row has changed since or the number is taken.
    QString drawFromKnownRow(const QString& table, const QString& field, const QString& series,
                             const QString& prefix, int width, qint64 counter);
    // Whether a draw from the known row looks for a number above the one it draws, and how far.
    enum class HigherNumbers { NotLooked, BelowTheNextPrefix, Unbounded };
    const QString& knownRowDrawText(const QString& table, const QString& field, HigherNumbers higher);

    TFdm& m_fdm;
    QHash<QString, QString> m_drawStatements;
    // By series, prefix and width: the series' Counter as this connection's last draw left it. A
    // hint only: a draw from it changes the row only where the row still holds it.
    QHash<QString, qint64> m_knownSeries;
};
