#include "schema/FoundationTables.h"
#include "data/Fdm.h"

const TableDef& VerTable()
{
    static const TableDef t{QStringLiteral("ver"), {{QStringLiteral("ver"), ColumnType::Text, 20}}, {}};
    return t;
}

const TableDef& TableIdTable()
{
    static const TableDef t{QStringLiteral("Table_id"),
                            {{QStringLiteral("lb"), ColumnType::Text, 20, true},
                             {QStringLiteral("code"), ColumnType::Text, 30}},
                            {QStringLiteral("lb")}};
    return t;
}

const TableDef& NumberSeriesTable()
{
    static const TableDef t{QStringLiteral("NumberSeries"),
                            {{QStringLiteral("SeriesName"), ColumnType::Text, 80, true},
                             {QStringLiteral("Prefix"), ColumnType::Text, 40, true},
                             {QStringLiteral("Counter"), ColumnType::Integer, 0, true},
                             {QStringLiteral("PreviousNumber"), ColumnType::Text, 60},
                             {QStringLiteral("LastNumber"), ColumnType::Text, 60},
                             {QStringLiteral("NextNumber"), ColumnType::Text, 60}},
                            {QStringLiteral("SeriesName"), QStringLiteral("Prefix")}};
    return t;
}

void CreateNumberSeriesTable(TFdm& fdm)
{
    fdm.Run(createTableSql(fdm.Dialect(), NumberSeriesTable()));
}

void CreateFoundationTables(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    fdm.Run(createTableSql(d, VerTable()));
    fdm.Run(QStringLiteral("INSERT INTO ver (ver) VALUES (?)"), {QStringLiteral("1")});
    fdm.Run(createTableSql(d, TableIdTable()));
    fdm.Run(QStringLiteral("INSERT INTO Table_id (lb, code) VALUES (?, ?)"),
            {QStringLiteral("ZJXF"), QStringLiteral("0000000000")});
}
