#pragma once
#include <QMainWindow>

class TFdm;

// A plain window naming the program and the database it is connected to.
class StatusWindow : public QMainWindow {
    Q_OBJECT
public:
    StatusWindow(const QString& title, TFdm& fdm, QWidget* parent = nullptr);
};
