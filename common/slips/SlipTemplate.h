#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One row of a slip dataset: column -> display text. Column names are matched without
// regard to case, as the database returns them in either case.
class SlipRow {
public:
    void set(const QString& column, const QString& text) { m_values.insert(column.toLower(), text); }
    std::optional<QString> value(const QString& column) const;
    QString text(const QString& column) const { return value(column).value_or(QString()); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QHash<QString, QString> m_values;
};

// The rows handed to a template under one name. A detail dataset names its master: inside
// the master's block only the rows whose detailField equals the master row's masterField show.
struct SlipDataset {
    QList<SlipRow> rows;
    QString masterDataset;
    QString masterField;
    QString detailField;
};

// Everything a template sees: named values and named datasets. Values are plain text; the
// template never evaluates them.
struct SlipData {
    QMap<QString, QString> variables;
    QMap<QString, SlipDataset> datasets;
};

struct SlipRenderResult {
    QString html;
    QStringList unknownNames;  // placeholders that matched no variable, dataset or column
};

// A slip template: an HTML body with placeholders.
//   {{name}}          a variable, or a column of the row of the enclosing block
//   {{dataset.col}}   a column of the enclosing row of that dataset, else of its first row
//   {{#dataset}}..{{/dataset}}  repeated once per row (a variable: shown when not empty)
//   {{^dataset}}..{{/dataset}}  shown when the dataset has no rows (the variable is empty)
//   {{!text}}         a comment
//   {{@paper 80}}     lays the slip out for that paper width whatever the station's
// Every value is inserted as escaped HTML text.
class SlipTemplate {
public:
    SlipTemplate();
    ~SlipTemplate();
    SlipTemplate(const SlipTemplate&);
    SlipTemplate& operator=(const SlipTemplate&);

    // Empty optional with the reason in error when the text does not parse.
    static std::optional<SlipTemplate> parse(const QString& text, QString* error = nullptr);
    static std::optional<SlipTemplate> load(const QString& filePath, QString* error = nullptr);

    SlipRenderResult render(const SlipData& data) const;
    // The width given by {{@paper N}}, or empty.
    QString paperDirective() const { return m_paper; }

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_paper;
};
