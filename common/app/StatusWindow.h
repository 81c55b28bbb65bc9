#pragma once
#include <QMainWindow>

class TFdm;

// A plain window naming the program and the database it is connected to.
class StatusWindow : public QMainWindow {
    Q_OBJECT
public:
    StatusWindow(const QString& title, TFdm& fdm, QWidget* parent = nullptr);
};

// Runs a program that so far only connects and shows where it is connected.
int RunStatusProgram(int argc, char** argv, const QString& title);
