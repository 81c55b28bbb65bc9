#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>

// Writes a run of rows a block at a time, in blocks of 32, 8 and 1 rows: a few fixed statement
// shapes, each kept prepared, cover any number of rows. `write(first, width)` writes one block.
template <typename WriteBlock>
void ForEachRowBlock(size_t count, WriteBlock&& write)
{
    size_t first = 0;
    for (const size_t width : {size_t(32), size_t(8), size_t(1)})
        for (; count - first >= width; first += width) write(first, width);
}

// "(?, ?), (?, ?)": a VALUES list of `rows` rows of `columns` bound values each.
inline QString ValuesPlaceholders(size_t rows, qsizetype columns)
{
    const QString row = u'(' + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    return QStringList(qsizetype(rows), row).join(QStringLiteral(", "));
}
