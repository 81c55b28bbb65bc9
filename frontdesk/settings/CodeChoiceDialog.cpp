/*
 * Fills a combo box from a two-column query and hands back the code behind the chosen name. Combo
 * box rows and m_codes are appended together in LoadChoices, so a position in one is the position
 * in the other. A derived dialog calls LoadChoices while it is built, and its own RzBitBtn1Click
 * asks ChosenCode before it saves anything.
 */
#include "CodeChoiceDialog.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CodeChoiceDialog::CodeChoiceDialog(const QString& objectName, const QString& title, const QString& hint,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzComboBox1);
    if (!hint.isEmpty()) layout->addWidget(new QLabel(hint, this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    // The call is virtual and made at click time, so it reaches the derived dialog's override.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void CodeChoiceDialog::LoadChoices(TFdm& fdm, const QString& sql, const QString& currentCode)
{
    QSqlQuery q = fdm.Run(sql);
    int selected = 0;
    while (q.next()) {
        // The size before the append is the index this row is about to get: with codes 01, 02, 03
        // and current code 02, one entry is stored when 02 is read, so selected becomes 1.
        if (q.value(0).toString().trimmed() == currentCode.trimmed()) selected = int(m_codes.size());
        m_codes << q.value(0).toString().trimmed();
        RzComboBox1->addItem(q.value(1).toString().trimmed());
    }
    // A current code that matches no row falls back to the first row; an empty result gives -1,
    // which ChosenCode answers with the tip.
    RzComboBox1->setCurrentIndex(m_codes.isEmpty() ? -1 : selected);
}

std::optional<QString> CodeChoiceDialog::ChosenCode(const QString& tipWhenNone)
{
    const int index = RzComboBox1->currentIndex();
    if (index < 0 || index >= m_codes.size()) {
        TFWxts::ShowTip(tipWhenNone, this);
        return std::nullopt;
    }
    return m_codes.at(index);
}
