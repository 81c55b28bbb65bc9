#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The keys of an entry dialog, seen before its boxes: form keys (F2, the arrows of a page),
// Enter moving on from box to box, and boxes that take only some characters.
class EntryKeys : public QObject {
public:
    // Watches every focusable child of the dialog for the form keys, and the dialog itself,
    // which gets the keys while no child has the focus.
    explicit EntryKeys(QWidget* dialog);

    // A key the form handles wherever the focus is; the handler returns false to let the key through.
    void OnKey(int key, std::function<bool()> handler);
    // Enter (or Return) in the box runs the step.
    void OnEnter(QWidget* box, std::function<void()> step);
    // Enter in each box moves the focus to the next one; in the last it runs the step, if given.
    void OnEnterMoveOn(std::initializer_list<QWidget*> boxes, std::function<void()> last = {});
    // The key in the box runs the step (the form keys come first).
    void OnKey(QWidget* box, int key, std::function<void()> step);
    // The box takes digits and the given characters only (editing keys always pass).
    void AcceptOnly(QLineEdit* box, const QString& characters);

    // Focus to the first of the boxes that can take it; false when none can.
    static bool FocusFirst(std::initializer_list<QWidget*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_dialog;
    QHash<int, std::function<bool()>> m_keys;
    QHash<QObject*, QHash<int, std::function<void()>>> m_boxKeys;
    QHash<QObject*, QString> m_accept;
};
