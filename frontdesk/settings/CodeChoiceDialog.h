#pragma once
#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;
class TFdm;

// A small settings window that offers the rows of one table by name and keeps the code of
// the chosen one (this machine's station, this machine's area).
class CodeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox* RzComboBox1;
    QPushButton* RzBitBtn1;  // 保存
    QPushButton* RzBitBtn2;  // 退出

    virtual void RzBitBtn1Click() = 0;

protected:
    // hint: a line under the list, or empty.
    CodeChoiceDialog(const QString& objectName, const QString& title, const QString& hint, QWidget* parent);
    // Lists the rows of a query giving (code, name) and selects currentCode's row.
    void LoadChoices(TFdm& fdm, const QString& sql, const QString& currentCode);
    // The code of the chosen row; nothing (after the tip) when no row is chosen.
    std::optional<QString> ChosenCode(const QString& tipWhenNone);

private:
    QStringList m_codes;
};
