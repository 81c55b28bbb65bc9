#pragma once
#include "TagDesk.h"
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

// A tag dialog that takes tag numbers in a column of boxes over 确定[F2] and 取消[Esc]: Enter
// in a box goes on to the next one while that is enabled, in the last box it confirms, as F2
// does anywhere in the dialog.
class TagNumberDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* RzBitBtn1;  // 确定[F2]
    QPushButton* RzBitBtn2;  // 取消[Esc]

    virtual void RzBitBtn1Click() = 0;

protected:
    struct Box {
        const char* name;
        QString label;
    };
    TagNumberDialog(TagDesk desk, const QString& name, const QString& title, const QList<Box>& boxes, QWidget* parent);
    // The boxes, in the order given.
    QLineEdit* box(qsizetype index) const { return m_boxes.at(index); }
    void keyPressEvent(QKeyEvent* event) override;

    TagDesk m_desk;

private:
    QList<QLineEdit*> m_boxes;
};
