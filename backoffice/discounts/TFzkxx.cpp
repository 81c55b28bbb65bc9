/*
 * Asks for the discount of one item or one category under a given level or scheme, either as a
 * ratio or as a member price. The constructor fixes the head and target and shows their names
 * read-only, and the radio buttons select which of the two values Save sends to
 * DiscountEntryService. The dialog closes as accepted only after a successful save, which tells
 * the caller to reload its entries.
 */
#include "TFzkxx.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "settings/BackOfficeDesk.h"
#include "catalogue/FormSupport.h"
#include "settings/ShowResult.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
}  // namespace

// The names are for display only. What gets saved is decided by headCode and target.
TFzkxx::TFzkxx(const BackOfficeDesk& desk, const QString& headCode, const QString& headName, const EntryTarget& target,
               const QString& targetName, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_target(target)
{
    setObjectName(QStringLiteral("Fzkxx"));
    setWindowTitle(QStringLiteral("项目折扣维护"));
    RzLabel5 = NamedLabel(this, "RzLabel5", target.IsCategory ? QStringLiteral("项目类型：") : QStringLiteral("项目名称："));
    RzEdit1 = MakeEdit(this, "RzEdit1");
    RzEdit1->setText(targetName);
    RzEdit1->setEnabled(false);
    RzLabel1 = NamedLabel(this, "RzLabel1", QStringLiteral("会员等级："));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit2->setText(headName);
    RzEdit2->setEnabled(false);
    RzRadioButton1 = new QRadioButton(QStringLiteral("打折比率："), this);
    RzRadioButton1->setObjectName(QStringLiteral("RzRadioButton1"));
    // The two radio buttons share this dialog as parent, so Qt lets only one be checked. Ratio is
    // the starting choice.
    RzRadioButton1->setChecked(true);
    RzRadioButton2 = new QRadioButton(QStringLiteral("会 员 价："), this);
    RzRadioButton2->setObjectName(QStringLiteral("RzRadioButton2"));
    RzEdit3 = MakeEdit(this, "RzEdit3");
    // A ratio of 1 means no discount and 0.85 takes fifteen percent off, so an item at 100 would
    // cost 85.
    RzEdit3->setText(QStringLiteral("1"));
    RzEdit4 = MakeEdit(this, "RzEdit4");
    NumbersOnly(RzEdit3);
    NumbersOnly(RzEdit4);
    // Save reads the trimmed head code back from this hidden label. The target is taken from
    // m_target instead, so changing the text of xmlbbm or lbbm has no effect on what is saved.
    labzkbm = NamedLabel(this, "labzkbm", headCode.trimmed());
    xmlbbm = NamedLabel(this, "xmlbbm", target.Code.trimmed());
    lbbm = NamedLabel(this, "lbbm", target.IsCategory ? QStringLiteral("1") : QStringLiteral("0"));
    for (QLabel* hidden : {labzkbm, xmlbbm, lbbm}) hidden->hide();
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", "确认[F2]");
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", "退出");

    auto* grid = new QGridLayout;
    grid->addWidget(RzLabel5, 0, 0);
    grid->addWidget(RzEdit1, 0, 1);
    grid->addWidget(RzLabel1, 1, 0);
    grid->addWidget(RzEdit2, 1, 1);
    grid->addWidget(RzRadioButton1, 2, 0);
    grid->addWidget(RzEdit3, 2, 1);
    grid->addWidget(RzRadioButton2, 3, 0);
    grid->addWidget(RzEdit4, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("折扣比率输入一个大于0,且不大于1的小数,如八五折输入0.85,1为不打折。"), this));
    layout->addWidget(new QLabel(QStringLiteral("在会员价和折扣比率同时存在的情况下,折扣比率无效。"), this));
    layout->addLayout(ButtonRow({RzBitBtn2, RzBitBtn9}));

    // Enter in the ratio field only moves on to the confirm button, while Enter in the price field
    // saves at once.
    OnEnter(RzEdit3, [this] { RzBitBtn2->setFocus(); });
    OnEnter(RzEdit4, Guard(this, [this] { Save(); }));
    connect(RzBitBtn2, &QPushButton::clicked, this, Guard(this, [this] { Save(); }));
    connect(RzBitBtn9, &QPushButton::clicked, this, &QDialog::reject);
}

// Sends just the value that belongs to the checked radio button, and text in the other field is
// ignored. The values go to the service as typed, and a refusal comes back as the result.
void TFzkxx::Save()
{
    WaitCursor hourglass;
    DiscountEntryService service(m_desk.fdm, m_desk.login);
    const bool ratio = RzRadioButton1->isChecked();
    const SettingsResult saved = ratio ? service.SaveRatio(labzkbm->text(), m_target, RzEdit3->text())
                                       : service.SavePrice(labzkbm->text(), m_target, RzEdit4->text());
    // The wait cursor must be gone before a message box asks for the user's attention.
    hourglass.release();
    if (!saved) {
        InformResult(this, saved);
        (ratio ? RzEdit3 : RzEdit4)->setFocus();
        // The dialog stays open with the input kept, so the user can correct the value and confirm
        // again.
        return;
    }
    accept();
}

void TFzkxx::keyPressEvent(QKeyEvent* event)
{
    // Guard returns a callable, hence the second pair of parentheses that runs it right away. The
    // key is used up here and not passed to QDialog.
    if (event->key() == Qt::Key_F2) return Guard(this, [this] { Save(); })();
    if (event->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(event);
}
