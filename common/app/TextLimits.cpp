/*
 * Holds text boxes to a length, either the one their database column takes or, for one-line boxes,
 * the longest text a column holds. LimitText does the work for the column functions, the item
 * delegate and the application-wide filter. It only ever lowers a limit, so it does not matter
 * whether the filter or LimitToColumn reaches a box first.
 */
#include "TextLimits.h"
#include "schema/TextLengths.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace {
const char* const LimitProperty = "textLimit";

// These boxes have no maximum length of their own, so the limit is kept as a property that the
// handler reads at each change. A second call only lowers the property: 20 then 50 stays 20, 20
// then 10 becomes 10, and the handler is connected once.
template <typename Memo>
void limitMemo(Memo* memo, int length)
{
    const QVariant held = memo->property(LimitProperty);
    if (held.isValid()) {
        memo->setProperty(LimitProperty, std::min(held.toInt(), length));
    } else {
        memo->setProperty(LimitProperty, length);
        QObject::connect(memo, &Memo::textChanged, memo, [memo] {
            const int limit = memo->property(LimitProperty).toInt();
            // characterCount includes the closing paragraph mark, hence the 1 taken off. With
            // limit 5, "abcdefg" counts 8, so 7 is too long and the cut from position 5 leaves
            // "abcde". Removing text signals a change again, and that inner call returns here.
            if (memo->document()->characterCount() - 1 <= limit) return;
            QTextCursor cut(memo->document());
            cut.setPosition(limit);
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
        });
    }
    // Text already in the box is held to the limit too.
    if (memo->document()->characterCount() - 1 > memo->property(LimitProperty).toInt()) emit memo->textChanged();
}

class LimitedEditors : public QStyledItemDelegate {
public:
    LimitedEditors(int length, QObject* parent) : QStyledItemDelegate(parent), m_length(length) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) LimitText(editor, m_length);
        return editor;
    }

private:
    int m_length;
};

class TextLimitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish comes before a widget is first shown, so a box made anywhere in the program is
        // caught then; one that is read-only at that moment is passed over.
        if (event->type() == QEvent::Polish)
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->isReadOnly())
                LimitText(edit, LongestTextLength());
        return false;
    }
};
}  // namespace

void LimitText(QWidget* box, int length)
{
    // A combo box that cannot be edited has no line edit; the null then fails each cast and
    // nothing is limited.
    if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setMaxLength(std::min(edit->maxLength(), length));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) limitMemo(plain, length);
    else if (auto* rich = qobject_cast<QTextEdit*>(box)) limitMemo(rich, length);
}

void LimitToColumn(QWidget* box, const char* table, const char* column)
{
    box->setProperty("textColumn", QString::fromLatin1(table) + u'.' + QString::fromLatin1(column));
    LimitText(box, TextLength(QString::fromLatin1(table), QString::fromLatin1(column)));
}

void MarkWritesNoColumn(QWidget* box) { box->setProperty("writesNoColumn", true); }

void LimitEditorsToColumn(QAbstractItemView* view, const char* table, const char* column)
{
    // The view does not take ownership of a delegate, so it is made the parent to delete it.
    view->setItemDelegate(new LimitedEditors(TextLength(QString::fromLatin1(table), QString::fromLatin1(column)), view));
}

QObject* InstallTextLimits()
{
    auto* filter = new TextLimitFilter(qApp);
    qApp->installEventFilter(filter);
    return filter;
}
