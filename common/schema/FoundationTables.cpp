#include "schema/FoundationTables.h"
#include "data/Fdm.h"
#include "schema/Columns.h"

const TableDef& VerTable()
{
    static const TableDef t{QStringLiteral("ver"),
                            {{QStringLiteral("ver"), ColumnType::Text, 20}},  // "1"; its one row serves to read the server clock
                            {}};
    return t;
}

const TableDef& TableIdTable()
{
    static const TableDef t{QStringLiteral("Table_id"),
                            {{QStringLiteral("lb"), ColumnType::Text, 20, true},  // series name: "ZJXF" line ids
                             {QStringLiteral("code"), ColumnType::Text, 30}},  // last line id issued
                            {QStringLiteral("lb")}};
    return t;
}

const TableDef& NumberSeriesTable()
{
    static const TableDef t{QStringLiteral("NumberSeries"),
                            {{QStringLiteral("SeriesName"), ColumnType::Text, 80, true},  // "table.field", lower case
                             {QStringLiteral("Prefix"), ColumnType::Text, 40, true},  // prefix of the numbers, e.g. yymmdd
                             {QStringLiteral("Counter"), ColumnType::Integer, 0, true},  // running part of LastNumber
                             {QStringLiteral("PreviousNumber"), ColumnType::Text, 60},  // number drawn before LastNumber
                             {QStringLiteral("LastNumber"), ColumnType::Text, 60},  // last number drawn
                             {QStringLiteral("NextNumber"), ColumnType::Text, 60}},  // number the next draw gives
                            {QStringLiteral("SeriesName"), QStringLiteral("Prefix")}};
    return t;
}

void CreateNumberSeriesTable(TFdm& fdm)
{
    fdm.Run(createTableSql(fdm.Dialect(), NumberSeriesTable()));
}

const TableDef& CommitMarksTable()
{
    static const TableDef t{QStringLiteral("CommitMarks"),
                            {{QStringLiteral("MarkKey"), ColumnType::Text, 36, true},  // random, one per change
                             {QStringLiteral("MarkedAt"), ColumnType::DateTime}},  // the server's clock at the change's start
                            {QStringLiteral("MarkKey")}};
    return t;
}

void CreateCommitMarksTable(TFdm& fdm)
{
    fdm.Run(createTableSql(fdm.Dialect(), CommitMarksTable()));
}

void CreateCommitMarkTimeIndex(TFdm& fdm)
{
    CreateIndex(fdm, QStringLiteral("CommitMarks"), {QStringLiteral("MarkedAt")});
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
