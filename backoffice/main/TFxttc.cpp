/*
 * Asks how the program should end and leaves the answer in m_ends, which TFmain reads through
 * EndsProgram. Buttons and function keys share the same handlers, which log the choice before
 * acting on it. A failed backup leads to a second question, and declining that keeps this dialog
 * open.
 */
#include "TFxttc.h"
#include "dialogs/AskOrTell.h"
#include "maintenance/DatabaseBackup.h"
#include "TFmain.h"
#include "maintenance/LongWork.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxttc::TFxttc(TFmain& main, QWidget* parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("Fxttc"));
    setWindowTitle(QStringLiteral("确认系统是否退出？"));
    TFdm& fdm = main.Data();
    const QString folder = BackupFolderSetting(fdm.Ini(), fdm.ExeDir);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份路径："), this));
    RzEdit4 = new QLineEdit(folder, this);
    RzEdit4->setObjectName(QStringLiteral("RzEdit4"));
    RzEdit4->setReadOnly(true);
    row->addWidget(RzEdit4);
    layout->addLayout(row);
    RzLabel2 = new QLabel(QStringLiteral("注意：备份文件写入本机的文件夹“%1”。").arg(folder), this);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    RzLabel2->setWordWrap(true);
    layout->addWidget(RzLabel2);

    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new QPushButton(QStringLiteral("备份退出[F3]"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("直接退出[F4]"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn3}) {
        // Otherwise Enter could press one of these buttons and end the program unintentionally.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The backup statement writes on the server's disk: offered only when that is this machine.
    RzBitBtn1->setVisible(main.StationFlags.sy_bf && fdm.ServerIsLocal);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxttc::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFxttc::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFxttc::RzBitBtn3Click);
}

void TFxttc::log(const QString& what)
{
    try {
        // The text begins with the operator code: code 001 leaving directly gives "001直接退出".
        m_main.WriteSystemLog(m_main.OperatorCode + what, QStringLiteral("TC"));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
}

void TFxttc::RzBitBtn1Click()
{
    // F3 calls this handler directly, so a hidden button has to be refused here too. isHidden
    // tells whether the button itself was hidden, whatever the state of its parent.
    if (RzBitBtn1->isHidden()) return;
    log(QStringLiteral("备份退出"));
    const BackupResult result = WithProgress(this, m_main.Data(), QStringLiteral("正在备份数据，请稍候……"), false,
                                             [&](WorkProgress& progress) { return m_main.BackupDatabase(progress); });
    // Read after the run, since it describes the latest backup.
    const QString cause = m_main.BackupFailure();
    // Any result but Written asks first. Declining returns with m_ends still false; agreeing ends
    // the program without a backup.
    if (result != BackupResult::Written &&
        !AskOrTell(cause.isEmpty() ? QStringLiteral("备份失败！是否不备份直接退出系统？")
                                         : QStringLiteral("备份失败：%1\n是否不备份直接退出系统？").arg(cause),
                         1))
        return;
    m_ends = true;
    accept();
}

void TFxttc::RzBitBtn2Click()
{
    log(QStringLiteral("直接退出"));
    m_ends = true;
    accept();
}

void TFxttc::RzBitBtn3Click()
{
    log(QStringLiteral("放弃退出"));
    m_ends = false;
    // The base version is named explicitly: the override below calls this handler, and a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void TFxttc::reject()
{
    // Escape and the window's close box arrive here, so they are logged like the cancel button.
    RzBitBtn3Click();
}

void TFxttc::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3: RzBitBtn1Click(); return;
    case Qt::Key_F4: RzBitBtn2Click(); return;
    // Escape is left to QDialog, which turns it into reject().
    default: QDialog::keyPressEvent(event);
    }
}
