#pragma once
#include "MemberPoints.h"
#include <QDialog>

class QPushButton;
class QTableWidget;

// Several members answer to the text typed: the operator picks one (card, name, telephone,
// points).
class MemberPickList : public QDialog {
    Q_OBJECT
public:
    MemberPickList(const QList<PointsMember>& members, QWidget* parent = nullptr);
    // The member picked; -1 until one is.
    int PickedRow() const { return m_picked; }
    void Pick();

    QTableWidget* Members;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    int m_picked = -1;
};
