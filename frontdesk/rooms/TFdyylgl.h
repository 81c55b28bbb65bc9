#pragma once
#include "slips/SlipJobs.h"
#include <QDialog>
#include <functional>

class QPushButton;
class QTextBrowser;

// 打印/预览窗口: shows a slip and prints it on request.
class TFdyylgl : public QDialog {
    Q_OBJECT
public:
    // job: the slip to show, none for an empty preview. print sends it; true when printed.
    TFdyylgl(std::optional<SlipJob> job, const QString& exeDir, std::function<bool(const SlipJob&)> print,
             QWidget* parent = nullptr);

    QTextBrowser* Preview;
    QPushButton* Button1;  // 打印
    QPushButton* Button2;  // 关闭

    void Button1Click();
    bool Printed() const { return m_printed; }

private:
    std::optional<SlipJob> m_job;
    std::function<bool(const SlipJob&)> m_print;
    bool m_printed = false;
};
