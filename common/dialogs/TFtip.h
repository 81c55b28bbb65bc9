#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no box. It answers in the opener's flag: 1 for yes, 0 for no; closing it any other
// way leaves the flag as it was. Enter presses yes, Esc presses no.
class TFtip : public QDialog {
    Q_OBJECT
public:
    TFtip(int& answerFlag, QWidget* parent = nullptr);

    // Clears the flag, asks the question modally and tells whether the answer was yes.
    static bool Ask(const QString& question, int& answerFlag, QWidget* parent = nullptr);

    QLabel* labtip;
    QPushButton* SpeedButton1;  // yes
    QPushButton* SpeedButton2;  // no

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int& m_answerFlag;
};
