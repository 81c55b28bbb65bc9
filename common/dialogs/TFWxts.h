#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The tip box: one message, one button. Enter and Esc both press the button.
class TFWxts : public QDialog {
    Q_OBJECT
public:
    explicit TFWxts(QWidget* parent = nullptr);

    // Creates the box with the message, shows it modally and frees it.
    static void ShowTip(const QString& message, QWidget* parent = nullptr);

    QLabel* labtip;
    QPushButton* SpeedButton1;

    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
