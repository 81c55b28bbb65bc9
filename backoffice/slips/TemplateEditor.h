#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The print templates the station window lets the operator design, by name (the station's
// paper width picks among the variants).
const QStringList& DesignableTemplates();
// program folder + "Report/" + name + ".qtpl".
QString TemplateFilePath(const QString& exeDir, const QString& name);
// Writes the template whole or not at all; false with the reason in error.
bool SaveTemplateText(const QString& path, const QString& text, QString* error = nullptr);

// 打印格式设计: the text of one template; a missing file opens empty and saving creates it.
// What is saved is what the print routines use next.
class TFDesigner : public QDialog {
    Q_OBJECT
public:
    TFDesigner(const QString& exeDir, const QString& name, QWidget* parent = nullptr);

    QLabel* labname;
    QPlainTextEdit* Memo1;
    QPushButton* RzBitBtn1;  // 保存
    QPushButton* RzBitBtn2;  // 关闭

    // Saves; a text that is no valid template is saved only after the operator confirms.
    bool RzBitBtn1Click();
    QString FilePath() const { return m_path; }

private:
    QString m_path;
};

// Opens the designer on a template of the list; any other name is refused with a tip.
// False when the name was refused.
bool DesignTemplate(const QString& exeDir, const QString& name, QWidget* parent = nullptr);
