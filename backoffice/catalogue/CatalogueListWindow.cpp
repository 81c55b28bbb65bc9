/*
 * Builds the common frame of a catalogue list: grid, help text and button row, wired to handlers
 * that a derived window supplies. Clicks and double clicks pass through Guard, so a DbError ends
 * in a tip box; the exit button just rejects the dialog.
 */
#include "CatalogueListWindow.h"
#include "FormSupport.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The list is not loaded here. LoadList is pure virtual and can't be reached from this
// constructor, so the derived window has to make the first call itself.
CatalogueListWindow::CatalogueListWindow(TFdm& fdm, const LoginState& login, const QString& objectName,
                                         const QString& title, QList<CatalogueGrid::Column> columns,
                                         const QString& keyField, const QString& help, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login)
{
    setObjectName(objectName);
    setWindowTitle(title);
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"), std::move(columns), keyField, this);
    labhelp = new QLabel(help, this);
    labhelp->setObjectName(QStringLiteral("labhelp"));
    labhelp->setWordWrap(true);
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "添加");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "修改");
    RzBitBtn3 = MakeButton(this, "RzBitBtn3", "刷新");
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", "删除");
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", "退出");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addWidget(labhelp);
    layout->addLayout(ButtonRow({RzBitBtn1, RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn2Click(); }));
    // The key is read before the reload empties the grid, which lets the same row be selected
    // again afterwards.
    connect(RzBitBtn3, &QPushButton::clicked, this, Guard(this, [this] { LoadList(DBGridEh1->CurrentKey()); }));
    connect(RzBitBtn4, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn4Click(); }));
    connect(RzBitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &CatalogueGrid::RowActivated, this, Guard(this, [this] { RzBitBtn2Click(); }));
}
