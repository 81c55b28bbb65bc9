/*
 * Builds the report menu as a grid of buttons from the table that ReportButtons() returns. Entries
 * without an Open function become headings, the others open their report with the stored desk and
 * this dialog as parent. Rights are read once in the constructor, so a later change of rights does
 * not reach an open menu.
 */
#include "TFcxbj.h"
#include "login/OperatorRights.h"
#include "ReportButtons.h"
#include "settings/BackOfficeDesk.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFcxbj::TFcxbj(const BackOfficeDesk& desk, QWidget* parent) : QDialog(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("Fcxbj"));
    setWindowTitle(QStringLiteral("查询报表"));
    setWindowState(Qt::WindowMaximized);
    const QString programTitle = desk.parent ? desk.parent->windowTitle() : QString();
    labtitle = new QLabel(programTitle, this);
    labtitle->setObjectName(QStringLiteral("labtitle"));
    labtitle->setAlignment(Qt::AlignCenter);
    QFont big = labtitle->font();
    big.setPointSize(big.pointSize() + 10);
    labtitle->setFont(big);

    auto* grid = new QGridLayout;
    // The row starts at -1 because a heading raises it before it is placed, so the first entry has
    // to be a heading. A heading and two buttons take (0,0), (0,1) and (0,2); the next heading
    // takes (1,0).
    int row = -1;
    int column = 0;
    for (const ReportButton& entry : ReportButtons()) {
        auto* button = new QPushButton(entry.Caption, this);
        button->setObjectName(entry.Name);
        button->setMinimumSize(130, 60);
        // Otherwise Enter could press a report button, as push buttons in a QDialog are
        // auto-default.
        button->setAutoDefault(false);
        if (!entry.Open) {
            // A heading starts a row of its group and does nothing.
            button->setFlat(true);
            button->setFocusPolicy(Qt::NoFocus);
            ++row;
            column = 0;
        } else {
            button->setEnabled(desk.login.OperatorRights.Has(entry.Right));
            // Copied out of the entry, since the click comes after this loop has ended; m_desk
            // replaces the constructor's reference for the same reason.
            const auto open = entry.Open;
            connect(button, &QPushButton::clicked, this, [this, open] { open(m_desk, this); });
        }
        grid->addWidget(button, row, column++);
        m_buttons << button;
    }

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    const auto pane = [&](const char* name, int width, const QString& text) {
        auto* label = new QLabel(text, status);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(width);
        status->addWidget(label);
        return label;
    };
    StatusPane0 = pane("StatusPane0", 150, programTitle);
    StatusPane1 = pane("StatusPane1", 150, QStringLiteral("当前操作员:") + desk.login.OperatorCode);
    pane("StatusPane2", 200, QString());
    pane("StatusPane3", 300, QString());  // the panes leave the bar within a 1024x768 screen

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labtitle);
    layout->addStretch();
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(status);
}

// Finds by object name, which the constructor took from entry.Name; headings are found too, and an
// unknown name gives null.
QPushButton* TFcxbj::Button(const QString& name) const
{
    for (QPushButton* button : m_buttons)
        if (button->objectName() == name) return button;
    return nullptr;
}
