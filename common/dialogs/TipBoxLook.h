#pragma once
#include <QList>
class QDialog;
class QLabel;
class QPushButton;

// The shared look of the tip boxes: a dark rounded panel, a large white bold word-wrapped
// message and flat buttons in a row below it.
QLabel* BuildTipBox(QDialog* box, const QList<QPushButton*>& buttons);
