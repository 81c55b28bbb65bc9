/*
 * Lists the deposits of one tag with their total, takes further ones and prints the deposit slip.
 * The hidden state is m_deposits, which reload fills together with the grid from one query, so the
 * slip is built from the same rows the user sees. Taking a deposit and printing a slip both end in
 * reload, which selects the deposit concerned. Enter leads through the inputs and then takes the
 * deposit, while F2 and F3 jump to the payment method and print.
 */
#include "TFyfkgl.h"
#include "dialogs/AskOrTell.h"
#include "ListGrid.h"
#include "RoomDeposits.h"
#include "TFdyylgl.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "payments/PaymentMethodRule.h"
#include "slips/PdmRep.h"
#include "slips/SlipSource.h"
#include "tags/TagForm.h"
#include "dialogs/FormParts.h"
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The list's columns in order, with their widest values; those without a caption are hidden.
const ListColumn Columns[] = {{"Yfk_id", "流水号", CellKind::Text, "00000000000"},
                              {"Yfk_Fkfs", "付款方式", CellKind::Text, "付款方式名称"},
                              {"Yfk_je", "金额", CellKind::Money, "-99,999,999.99"},
                              {"Yfk_Sph", "手牌号", CellKind::Text, "00000000"},
                              {"Yfk_djh", ""},
                              {"Yfk_Cj", "时间", CellKind::Text, "0000-00-00 00:00:00"},
                              {"Yfk_Czy", "操作员", CellKind::Text, "00000000"},
                              {"Yfk_Hyid", ""},
                              {"Yfk_Zdh", ""},
                              {"Yfk_Syd", "收银点", CellKind::Text, "00000000"},
                              {"Yfk_Remark", "备注", CellKind::Text, "押金备注押金备注"},
                              {"YFk_dycs", ""}};
}  // namespace

TFyfkgl::TFyfkgl(RoomDesk desk, const QString& tag, const QString& room, QWidget* parent)
    : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fyfkgl"));
    setWindowTitle(QStringLiteral("押金管理"));
    labsph = new QLabel(tag.trimmed(), this);
    labsph->setObjectName(QStringLiteral("labsph"));
    labkfh = new QLabel(room.trimmed(), this);
    labkfh->setObjectName(QStringLiteral("labkfh"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzEdit2 = MakeEdit(this, "RzEdit2");
    RzEdit2->setText(QStringLiteral("0.00"));
    // Limits the characters, not their order, and lets a minus sign through. The text goes
    // unconverted to TakeDeposit, which can send the focus back to the amount.
    RzEdit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), RzEdit2));
    RzEdit5 = MakeEdit(this, "RzEdit5");
    RzEdit5->setReadOnly(true);
    RzEdit6 = MakeEdit(this, "RzEdit6");
    RzEdit6->setReadOnly(true);
    // The time shows whole, all nineteen characters of it.
    RzEdit6->setMinimumWidth(RzEdit6->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
                             2 * RzEdit6->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, RzEdit6) + 8);
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    DBGridEh1 = MakeListGrid(this, "DBGridEh1", Columns);
    FitListColumns(DBGridEh1, Columns);
    DBGridEh1Footer = new QLabel(this);
    DBGridEh1Footer->setObjectName(QStringLiteral("DBGridEh1Footer"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("确定[+]"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("打印押金单[F3]"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("关闭[Esc]"));

    auto* form = new QFormLayout;
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("房号："), this));
    heading->addWidget(labkfh);
    heading->addWidget(new QLabel(QStringLiteral("手牌："), this));
    heading->addWidget(labsph);
    heading->addStretch();
    form->addRow(heading);
    form->addRow(QStringLiteral("付款方式[F2]"), RzComboBox1);
    form->addRow(QStringLiteral("押金金额"), RzEdit2);
    auto* who = new QHBoxLayout;
    who->addWidget(RzEdit5);
    who->addWidget(RzEdit6);
    form->addRow(QStringLiteral("操作员/时间"), who);
    form->addRow(QStringLiteral("押金备注"), RzComboBox2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(DBGridEh1Footer);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn4);
    layout->addLayout(buttons);

    connect(RzBitBtn2, &QPushButton::clicked, this, &TFyfkgl::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFyfkgl::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    for (QObject* w : std::initializer_list<QObject*>{RzComboBox1, RzEdit2, RzComboBox2}) w->installEventFilter(this);

    RzComboBox1->setFocus();
    RzEdit5->setText(m_desk.login.OperatorCode);
    ShowDbError([this] {
        RzComboBox1->addItems(PaymentMethodBook::Read(m_desk.fdm).OfferedNames(PaymentMove::Nothing));
        // With no payment method offered the index is -1 and the method passed on is empty.
        RzComboBox1->setCurrentIndex(RzComboBox1->count() > 0 ? 0 : -1);
        QSqlQuery remarks = m_desk.fdm.Run(QStringLiteral("SELECT mc FROM bzsm WHERE lb = ? ORDER BY id"), {QStringLiteral("3")});
        while (remarks.next()) RzComboBox2->addItem(remarks.value(0).toString().trimmed());
        // Adding the first item selected it by itself; this clears the choice so that a deposit
        // carries no remark unless one is picked.
        RzComboBox2->setCurrentIndex(-1);
        showTime();
        reload(false, QString());
    }, this);
}

// Shows the server's time, not that of this computer. It is read at opening and after each deposit
// taken, and does not run on in between.
void TFyfkgl::showTime()
{
    RzEdit6->setText(m_desk.fdm.ServerNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Rebuilds the rows, the grid and the total from the database. newestFirst picks the order of the
// query; locate is the number of the deposit to select, or empty for the first row.
void TFyfkgl::reload(bool newestFirst, const QString& locate)
{
    QSqlQuery q = m_desk.fdm.Run(DepositListSql(newestFirst), {labsph->text()});
    // The loop appends, so the old rows and grid lines must go first or they would be shown and
    // summed next to the new ones.
    m_deposits = SlipDataset{};
    DBGridEh1->setRowCount(0);
    Money sum;
    int located = -1;
    while (q.next()) {
        SlipRow row = SlipRowFromQuery(q);
        // The amount is replaced by its Money text, giving the grid and the slip the same wording.
        // This method counts on the query returning the number in column 0 and the amount in
        // column 2.
        row.set(QStringLiteral("Yfk_je"), Money::fromVariant(q.value(2)).toString());
        m_deposits.rows << row;
        const int r = DBGridEh1->rowCount();
        DBGridEh1->insertRow(r);
        for (int c = 0; c < int(std::size(Columns)); ++c)
            DBGridEh1->setItem(r, c, ListCell(Columns[c], row.text(QString::fromLatin1(Columns[c].field))));
        sum = sum + Money::fromVariant(q.value(2));
        if (!locate.isEmpty() && q.value(0).toString().trimmed() == locate) located = r;
    }
    DBGridEh1Footer->setText(QStringLiteral("合计：") + sum.toString());
    // If the sought deposit is the third row, located is 2 and that row is selected. If it is not
    // found, located stays -1 and row 0 is taken; an empty list selects nothing.
    if (DBGridEh1->rowCount() > 0) DBGridEh1->selectRow(located >= 0 ? located : 0);
}

// Reads the number from grid column 0, so Yfk_id has to stay first in Columns. Empty when no row
// is current.
QString TFyfkgl::CurrentDepositId() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && DBGridEh1->item(row, 0) ? DBGridEh1->item(row, 0)->text().trimmed() : QString();
}

// Takes a deposit from the inputs. After a failure they keep their contents for correction; after
// success the list is read again with the new deposit selected.
void TFyfkgl::RzBitBtn2Click()
{
    DepositResult result;
    {
        WaitCursor wait;
        result = TakeDeposit(m_desk.fdm, m_desk.login.OperatorCode, m_desk.login.StationCode,
                             {labsph->text(), labkfh->text(), RzComboBox1->currentText(), RzEdit2->text(),
                              RzComboBox2->currentText()});
    }
    if (!result.ok) {
        if (!result.error.isEmpty()) qWarning("deposit on %s: %s", qPrintable(labsph->text()), qPrintable(result.error));
        TFWxts::ShowTip(result.message, this);
        if (result.focus == DepositResult::Focus::Method) RzComboBox1->setFocus();
        if (result.focus == DepositResult::Focus::Amount) RzEdit2->setFocus();
        return;
    }
    // Reset straight after success, so that pressing Enter again does not send the same amount a
    // second time.
    RzEdit2->setText(QStringLiteral("0.00"));
    // The deposit is already taken at this point; an error in here concerns only the refreshed
    // time and list.
    ShowDbError([&] {
        showTime();
        reload(true, result.id);
    }, this);
    // A successful deposit can carry a message too, shown once the list is up to date.
    if (!result.message.isEmpty()) TFWxts::ShowTip(result.message, this);
    FocusByKey(RzEdit2);
}

// Builds the slip from all listed deposits, shows it in the preview and, if it was printed, counts
// the print on the selected deposit.
void TFyfkgl::RzBitBtn1Click()
{
    // Stays empty if the station is not found, does not print slips or lacks the template file.
    // The preview still opens then, without a job.
    std::optional<SlipJob> job;
    // Remembered before the modal preview, so that the count goes to the deposit selected when
    // printing was asked for.
    const QString depositId = CurrentDepositId();
    // A return inside the lambda leaves only the lambda. The method itself ends here only when
    // ShowDbError reports false.
    if (!ShowDbError([&] {
            SqlSlipSource source(m_desk.fdm);
            const std::optional<SlipRow> row = source.Station(m_desk.login.StationCode);
            if (!row) return;
            const StationPrinting station = StationPrinting::fromRow(*row);
            if (!station.printSlips) return;
            SlipJob built = BuildDepositSlip(station, m_desk.login.OperatorCode, m_deposits);
            if (!QFile::exists(SlipTemplatePath(m_desk.fdm.ExeDir, built.templateFile))) {
                AskOrTell(QStringLiteral("软件目录下缺少文件（") + built.templateFile + SlipTemplateExtension +
                                    QStringLiteral(")文件"),
                                0);
                return;
            }
            job = built;
        }, this))
        return;
    // Given to the preview as its way to print. It works on a copy, so the previewed job keeps its
    // own settings, and it reports success only for the status Printed, not when no printJob is
    // set.
    const auto print = [this](const SlipJob& slip) {
        SlipJob direct = slip;
        direct.destination.preview = false;  // already previewed here
        return m_desk.printJob && m_desk.printJob(direct).status == SlipResult::Status::Printed;
    };
    TFdyylgl preview(job, m_desk.fdm.ExeDir, print, this);
    preview.exec();
    // Printed is asked after exec has returned. An empty number means the list had no current row,
    // so there is nothing to count on.
    if (!preview.Printed() || depositId.isEmpty()) return;
    // Only a slip that came out counts, on the deposit the list stands on.
    ShowDbError([&] {
        CountDepositPrint(m_desk.fdm, depositId);
        // Brings the list back to the order it opened with, even if taking a deposit had turned it
        // round, and keeps the same deposit selected.
        reload(false, depositId);
    }, this);
}

// Sees keys before the three inputs do. Enter goes from method to amount to remark, and in the
// remark takes the deposit.
bool TFyfkgl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == RzComboBox1) RzEdit2->setFocus();
            else if (watched == RzEdit2) RzComboBox2->setFocus();
            else RzBitBtn2Click();
            return true;
        }
        // Handed straight to the dialog's own handler, so both keys work whatever the input would
        // do with them. Consuming them afterwards stops F3 from climbing up to the dialog and
        // printing twice.
        if (key == Qt::Key_F2 || key == Qt::Key_F3) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The window opens on the payment method, and comes back to where it was, with the focus frame
// drawn as after a key: a window worked by the keyboard shows where typing goes. Qt takes the
// mark of a keyboard focus away whenever the window is activated.
void TFyfkgl::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event comes on losing activation as well; only gaining it needs the mark restored.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Setting the attribute repaints nothing, so the focused widget is told to draw itself again.
    if (QWidget* focused = focusWidget()) focused->update();
}

void TFyfkgl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        RzComboBox1->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        RzBitBtn1Click();
        return;
    }
    // Other keys keep their usual meaning in a dialog, such as Esc, which closes it as rejected.
    QDialog::keyPressEvent(event);
}
