/*
 * Lets the operator edit a print template as plain text. DesignTemplate admits a name from the
 * fixed list and opens the dialog, whose constructor turns the name into a path and loads the
 * file. The save button checks the text with the slip parser and then replaces the file under that
 * same path.
 */
#include "TemplateEditor.h"
#include "dialogs/AskOrTell.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "slips/SlipTemplate.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

const QStringList& DesignableTemplates()
{
    // Built on the first call and kept, so the returned reference stays valid. Three slips by four
    // paper suffixes give 12 names, such as "结帐单" and "结帐单58"; the two shoe slips have no paper
    // variants and bring the list to 14.
    static const QStringList names = [] {
        QStringList list;
        for (const char* slip : {"结帐单", "未结单", "开房单"})
            for (const char* paper : {"", "58", "76", "80"}) list << QString::fromUtf8(slip) + QLatin1String(paper);
        list << QStringLiteral("取鞋单") << QStringLiteral("对鞋单");
        return list;
    }();
    return names;
}

QString TemplateFilePath(const QString& exeDir, const QString& name)
{
    // No separator is added after exeDir, so it must end in a slash: "C:/app/" and "开房单80" give
    // "C:/app/Report/开房单80.qtpl".
    return exeDir + QStringLiteral("Report/") + name + QStringLiteral(".qtpl");
}

bool SaveTemplateText(const QString& path, const QString& text, QString* error)
{
    // The result is not checked here: without the folder the open below fails and supplies the
    // error text.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves the old template in place.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

TFDesigner::TFDesigner(const QString& exeDir, const QString& name, QWidget* parent)
    : QDialog(parent), m_path(TemplateFilePath(exeDir, name))
{
    setObjectName(QStringLiteral("FDesigner"));
    setWindowTitle(QStringLiteral("打印格式设计"));
    auto* layout = new QVBoxLayout(this);
    labname = new QLabel(name, this);
    labname->setObjectName(QStringLiteral("labname"));
    layout->addWidget(labname);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) Memo1->setPlainText(QString::fromUtf8(file.readAll()));
    layout->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFDesigner::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 560);
}

bool TFDesigner::RzBitBtn1Click()
{
    const QString text = Memo1->toPlainText();
    QString problem;
    // The question comes up only when parsing fails, with the parser's reason in it; declining
    // returns before the file is touched.
    if (!SlipTemplate::parse(text, &problem) &&
        !AskOrTell(QStringLiteral("模板格式有误：%1\n仍要保存吗？").arg(problem), 1))
        return false;
    QString error;
    if (!SaveTemplateText(m_path, text, &error)) {
        TFWxts::ShowTip(QStringLiteral("保存失败！") + error, this);
        return false;
    }
    TFWxts::ShowTip(QStringLiteral("保存成功！"), this);
    return true;
}

bool DesignTemplate(const QString& exeDir, const QString& name, QWidget* parent)
{
    if (!DesignableTemplates().contains(name)) {
        TFWxts::ShowTip(QStringLiteral("没有这个打印格式！"), parent);
        return false;
    }
    // The return value tells only that the name was accepted, not whether anything was saved.
    TFDesigner designer(exeDir, name, parent);
    designer.exec();
    return true;
}
