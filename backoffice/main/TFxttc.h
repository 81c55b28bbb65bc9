#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFmain;

// 确认系统是否退出？: stay (放弃), end (直接退出) or back the database up and end (备份退出,
// only at a station that may back up and with the database server on this machine).
class TFxttc : public QDialog {
    Q_OBJECT
public:
    explicit TFxttc(TFmain& main, QWidget* parent = nullptr);

    QLineEdit* RzEdit4;      // the backup folder
    QLabel* RzLabel2;        // the note naming it
    QPushButton* RzBitBtn1;  // 备份退出[F3]
    QPushButton* RzBitBtn2;  // 直接退出[F4]
    QPushButton* RzBitBtn3;  // 放弃[Esc]

    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();

    // True once the operator chose to end the program.
    bool EndsProgram() const { return m_ends; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // Logs the choice; a failing log is shown and does not keep the operator from the choice.
    void log(const QString& what);
    TFmain& m_main;
    bool m_ends = false;
};
