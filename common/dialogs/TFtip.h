#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no box. Its answer is yes only when the yes button (or Enter) closed it; Esc presses no.
class TFtip : public QDialog {
    Q_OBJECT
public:
    explicit TFtip(QWidget* parent = nullptr);

    // Asks the question modally and tells whether the answer was yes.
    static bool Ask(const QString& question, QWidget* parent = nullptr);

    bool AnsweredYes() const { return m_yes; }

    QLabel* labtip;
    QPushButton* SpeedButton1;  // yes
    QPushButton* SpeedButton2;  // no

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_yes = false;
};
