#pragma once

class QAbstractItemView;
class QObject;
class QWidget;

// A text box takes at most length characters: a line edit (an editable combo box's too) cuts
// what is typed or pasted beyond it, a multi-line box cuts its text back to it. A box held
// shorter already keeps its own limit.
void LimitText(QWidget* box, int length);
// The box takes at most what the column it writes holds (TextLength of common/schema); its
// property "textColumn" names the column ("table.column").
void LimitToColumn(QWidget* box, const char* table, const char* column);
// The box's text finds rows and is written to no column (a search, a report's filter): its
// property "writesNoColumn" says so, and it takes the longest text a column holds like any box.
void MarkWritesNoColumn(QWidget* box);
// The same for the boxes a list or tree opens to edit its items in place (a category's name).
void LimitEditorsToColumn(QAbstractItemView* view, const char* table, const char* column);

// Every one-line text box of the program takes at most the longest text a column holds
// (LongestTextLength), the boxes bound by LimitToColumn their column's length: a paste of a
// long text is cut, never written whole. Multi-line boxes are held only where bound (some
// hold whole files: slip templates, scripts). Call once after the application is made; the answer
// is the filter, owned by the application (deleting it ends the rule).
QObject* InstallTextLimits();
