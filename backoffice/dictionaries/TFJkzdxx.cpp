/*
 * Two dialogs maintain the dictionary entries of one kind: a list with add and delete, and a small
 * entry window opened from it. The kind is copied from login.HandOverKind when the list dialog is
 * built, so the caller must set it beforehand. The entry window saves through DictionaryService
 * and emits Added with the new code, on which the list reloads while the entry window is still
 * open.
 */
#include "TFJkzdxx.h"
#include "app/TextLimits.h"
#include "DictionaryService.h"
#include "app/WaitCursor.h"
#include "catalogue/CatalogueGrid.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFjkzdxxsz::TFjkzdxxsz(const BackOfficeDesk& desk, const QString& kind, QWidget* parent) : QDialog(parent), m_desk(desk), m_kind(kind)
{
    setObjectName(QStringLiteral("Fjkzdxxsz"));
    setWindowTitle(QStringLiteral("字典信息设置"));
    if (m_desk.fdm.Ini().readBool(QStringLiteral("Fontcheck"), false)) {
        QFont f = font();
        f.setPointSize(m_desk.fdm.Ini().readInt(QStringLiteral("Font"), 9));
        setFont(f);
    }
    RzEdit1 = MakeEdit(this, "RzEdit1");
    LimitToColumn(RzEdit1, "SJZD", "mc");
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", "确定");
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "关闭[Esc]");
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称："), RzEdit1);
    form->addRow(ButtonRow({RzBitBtn1, RzBitBtn2}));
    connect(RzBitBtn1, &QPushButton::clicked, this, Guard(this, [this] { RzBitBtn1Click(); }));
    connect(RzEdit1, &QLineEdit::returnPressed, RzBitBtn1, &QPushButton::click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The window stays open after a save: the field is emptied and focused for the next entry, and
// Added goes out last. After a refusal the typed text stays in place to be corrected.
void TFjkzdxxsz::RzBitBtn1Click()
{
    QString code;
    SettingsResult result;
    {
        // The inner block ends the hourglass before InformResult reports the outcome.
        WaitCursor hourglass;
        result = DictionaryService(m_desk.fdm, m_desk.login).Add(m_kind, RzEdit1->text(), &code);
    }
    InformResult(this, result, QStringLiteral("RzEdit1"));
    if (!result) return;
    RzEdit1->clear();
    RzEdit1->setFocus();
    emit Added(code);
}

TFJkzdxx::TFJkzdxx(const BackOfficeDesk& desk, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_fdm(desk.fdm), m_kind(desk.login.HandOverKind)
{
    setObjectName(QStringLiteral("FJkzdxx"));
    setWindowTitle(QStringLiteral("字典信息"));
    DBGridEh1 = new CatalogueGrid(QStringLiteral("DBGridEh1"),
                                  {{QStringLiteral("code"), QStringLiteral("code"), CatalogueGrid::Kind::Text, true},
                                   {QStringLiteral("名称"), QStringLiteral("mc")}},
                                  QStringLiteral("code"), this);
    SpeedButton1 = MakeButton(this, "SpeedButton1", "增加");
    SpeedButton3 = MakeButton(this, "SpeedButton3", "删除");
    SpeedButton2 = MakeButton(this, "SpeedButton2", "关闭");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addLayout(ButtonRow({SpeedButton1, SpeedButton3, SpeedButton2}));
    connect(SpeedButton1, &QPushButton::clicked, this, Guard(this, [this] {
                // The dialog lives on the stack and exec() blocks, so Added reaches LoadList after
                // each save, not just once on closing.
                TFjkzdxxsz dialog(m_desk, m_kind, this);
                connect(&dialog, &TFjkzdxxsz::Added, this, Guard(this, [this](const QString& code) { LoadList(code); }));
                dialog.exec();
            }));
    connect(SpeedButton3, &QPushButton::clicked, this, Guard(this, [this] { SpeedButton3Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    LoadList();
}

// Called without a code on opening and after a delete; after an add it passes the new entry's code
// on to the grid.
void TFJkzdxx::LoadList(const QString& code)
{
    DBGridEh1->Load(m_fdm, QStringLiteral("SELECT code, mc FROM SJZD WHERE Kind = ? ORDER BY code"), {m_kind}, code);
}

void TFJkzdxx::SpeedButton3Click()
{
    // An empty grid has no current key to hand to the service.
    if (DBGridEh1->IsEmpty()) return;
    SettingsResult result;
    {
        WaitCursor hourglass;
        result = DictionaryService(m_fdm, m_desk.login).Delete(DBGridEh1->CurrentKey());
    }
    InformResult(this, result);
    // Reloads after a refusal too, so the list shows what the table holds now.
    LoadList();
}
