/*
 * Turns template text into a tree of nodes and writes that tree out as HTML with the values of a
 * SlipData filled in. parse keeps a stack of open blocks and stops at the first malformed tag, so
 * render has no error path. Rendering walks the tree recursively with a stack of scopes, one for
 * each dataset row whose block is being written, and resolves plain names from the innermost scope
 * outwards. Names that match nothing are collected and returned beside the HTML.
 */
#include "slips/SlipTemplate.h"
#include <QCoreApplication>
#include <QFile>

// An empty optional means the row lacks the column, which is not the same as a column with empty
// text: lookup goes on to outer rows and variables only in the first case.
std::optional<QString> SlipRow::value(const QString& column) const
{
    const auto it = m_values.constFind(column.toLower());
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

struct SlipTemplate::Node {
    enum class Kind { Root, Text, Value, Section, Inverted };
    Kind kind = Kind::Root;
    QString text;  // the text, or the name of a value or section
    QList<Node> children;
};

namespace {
using Node = SlipTemplate::Node;

QString tr(const char* text) { return QCoreApplication::translate("SlipTemplate", text); }

// A dataset row whose block is being written. The row pointer leads into the SlipData, which must
// outlive the Renderer.
struct Scope {
    QString dataset;
    const SlipRow* row;
};

class Renderer {
public:
    explicit Renderer(const SlipData& data) : m_data(data) {}

    void render(const QList<Node>& nodes, QString& out)
    {
        for (const Node& node : nodes) {
            switch (node.kind) {
            case Node::Kind::Text: out += node.text; break;
            case Node::Kind::Value: out += lookup(node.text).toHtmlEscaped(); break;
            case Node::Kind::Section:
            case Node::Kind::Inverted: section(node, out); break;
            case Node::Kind::Root: render(node.children, out); break;
            }
        }
    }

    QStringList unknown;

private:
    const SlipDataset* dataset(const QString& name) const
    {
        const auto it = m_data.datasets.constFind(name);
        return it == m_data.datasets.constEnd() ? nullptr : &*it;
    }

    // The innermost block of that dataset wins. The pointer leads into m_scopes, so it must not be
    // kept across entering or leaving a block.
    const Scope* enclosing(const QString& datasetName) const
    {
        for (auto it = m_scopes.crbegin(); it != m_scopes.crend(); ++it)
            if (it->dataset == datasetName) return &*it;
        return nullptr;
    }

    void noteUnknown(const QString& name)
    {
        if (!unknown.contains(name)) unknown << name;
    }

    QString lookup(const QString& name)
    {
        const int dot = int(name.indexOf(u'.'));
        // A dotted name does not fall back to variables. Inside the dataset's block its current
        // row counts, elsewhere its first row; an empty dataset gives empty text, and only an
        // unknown dataset is noted.
        if (dot > 0) {
            const QString dsName = name.left(dot);
            const QString column = name.mid(dot + 1);
            if (const Scope* s = enclosing(dsName)) return s->row->text(column);
            if (const SlipDataset* ds = dataset(dsName)) return ds->rows.isEmpty() ? QString() : ds->rows.first().text(column);
            noteUnknown(name);
            return {};
        }
        // A column of an inner row hides the same column of an outer row and a variable of that
        // name.
        for (auto it = m_scopes.crbegin(); it != m_scopes.crend(); ++it)
            if (const auto v = it->row->value(name)) return *v;
        const auto var = m_data.variables.constFind(name);
        if (var != m_data.variables.constEnd()) return *var;
        noteUnknown(name);
        return {};
    }

    // Inside the master's block a detail row stays only if the two fields hold the same text: for
    // a masterField of "7" the detailField must read "7", not "7.00". Outside that block all rows
    // count.
    QList<const SlipRow*> rowsInScope(const SlipDataset& ds) const
    {
        QList<const SlipRow*> rows;
        const Scope* master = ds.masterDataset.isEmpty() ? nullptr : enclosing(ds.masterDataset);
        for (const SlipRow& row : ds.rows)
            if (!master || row.text(ds.detailField) == master->row->text(ds.masterField)) rows << &row;
        return rows;
    }

    void section(const Node& node, QString& out)
    {
        const bool inverted = node.kind == Node::Kind::Inverted;
        // A dataset takes precedence over a variable or column of the same name. The inverted
        // block also sees only the rows in scope, so it can show for one master row and not for
        // the next.
        if (const SlipDataset* ds = dataset(node.text)) {
            const QList<const SlipRow*> rows = rowsInScope(*ds);
            if (inverted) {
                if (rows.isEmpty()) render(node.children, out);
                return;
            }
            for (const SlipRow* row : rows) {
                m_scopes.append({node.text, row});
                render(node.children, out);
                m_scopes.removeLast();
            }
            return;
        }
        // Only blank text counts as empty, so a value of "0" still shows the # block. An unknown
        // name is noted and behaves as empty.
        const QString value = lookup(node.text);
        if (value.trimmed().isEmpty() == inverted) render(node.children, out);
    }

    const SlipData& m_data;
    QList<Scope> m_scopes;
};
}  // namespace

SlipTemplate::SlipTemplate() : m_root(std::make_shared<Node>()) {}
SlipTemplate::~SlipTemplate() = default;
// Copies share one node tree; it is held as const, so no copy can change it for another.
SlipTemplate::SlipTemplate(const SlipTemplate&) = default;
SlipTemplate& SlipTemplate::operator=(const SlipTemplate&) = default;

std::optional<SlipTemplate> SlipTemplate::parse(const QString& text, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<SlipTemplate> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto root = std::make_shared<Node>();
    // Open blocks, with the root at the bottom. The raw pointers stay valid because only the
    // innermost block's children grow: the list that holds an open block is not appended to until
    // that block is closed.
    QList<Node*> open{root.get()};
    SlipTemplate result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(QStringLiteral("{{"), pos);
        const qsizetype textEnd = start < 0 ? text.size() : start;
        if (textEnd > pos) open.last()->children.append({Node::Kind::Text, text.mid(pos, textEnd - pos), {}});
        if (start < 0) break;
        const qsizetype end = text.indexOf(QStringLiteral("}}"), start + 2);
        if (end < 0) return fail(tr("模板中“{{”没有对应的“}}”"));
        const QString tag = text.mid(start + 2, end - start - 2).trimmed();
        pos = end + 2;
        if (tag.isEmpty()) return fail(tr("模板中有空的“{{}}”"));
        const QChar sigil = tag.front();
        const QString name = tag.mid(1).trimmed();
        if (sigil == u'!') continue;
        if (sigil == u'@') {
            const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
            if (words.size() != 2 || words[0] != QStringLiteral("paper")) return fail(tr("模板指令无效：%1").arg(tag));
            result.m_paper = words[1];
            continue;
        }
        if (sigil == u'#' || sigil == u'^') {
            if (name.isEmpty()) return fail(tr("模板中区块没有名称"));
            open.last()->children.append({sigil == u'#' ? Node::Kind::Section : Node::Kind::Inverted, name, {}});
            open.append(&open.last()->children.last());
            continue;
        }
        if (sigil == u'/') {
            // The size check keeps the root on the stack, and the name check refuses crossed
            // blocks such as a, b, /a, /b.
            if (open.size() < 2 || open.last()->text != name)
                return fail(tr("模板中区块“%1”的结束不匹配").arg(name));
            open.removeLast();
            continue;
        }
        open.last()->children.append({Node::Kind::Value, tag, {}});
    }
    if (open.size() > 1) return fail(tr("模板中区块“%1”没有结束").arg(open.last()->text));
    result.m_root = root;
    return result;
}

std::optional<SlipTemplate> SlipTemplate::load(const QString& filePath, QString* error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = tr("找不到打印模板：%1").arg(filePath);
        return std::nullopt;
    }
    QString why;
    auto t = parse(QString::fromUtf8(file.readAll()), &why);
    if (!t && error) *error = tr("打印模板 %1 有误：%2").arg(filePath, why);
    return t;
}

SlipRenderResult SlipTemplate::render(const SlipData& data) const
{
    Renderer r(data);
    QString html;
    r.render(m_root->children, html);
    return {html, r.unknown};
}
