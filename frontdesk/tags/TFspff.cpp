/*
 * Asks for confirmation and a remark, then issues a single tag. Both confirm buttons go through
 * issue(), which books the tag, keeps the booked line id and announces the change. When it fails
 * it shows a tip and returns false, and the dialog stays open. The second button also marks the
 * tag as selected and opens order entry before closing.
 */
#include "TFspff.h"
#include "app/TextLimits.h"
#include "TagForm.h"
#include "TagIssueDialogs.h"
#include "app/WaitCursor.h"
#include "booking/TagIssue.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "messages/StationMessage.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFspff::TFspff(TagDesk desk, const QString& code, QWidget* parent) : QDialog(parent), m_desk(std::move(desk))
{
    setObjectName(QStringLiteral("Fspff"));
    setWindowTitle(QStringLiteral("手牌发放"));
    const QString tag = code.trimmed();
    // issue() and the order button read the tag back from this hidden label, so its text must stay
    // the bare tag without any wording around it.
    labsph = new QLabel(tag, this);
    labsph->setObjectName(QStringLiteral("labsph"));
    labsph->hide();
    Label1 = new QLabel(QStringLiteral("真的要发放手牌 ") + tag + QStringLiteral(" 吗？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    LimitToColumn(RzComboBox1, "Sph", "Remark");
    RzComboBox1->addItems(IssueRemarks(m_desk.fdm));  // a database error here is the opener's to show
    RzComboBox1->setCurrentIndex(0);
    RzComboBox1->lineEdit()->installEventFilter(this);
    RzBitBtn7 = MakeButton(this, "RzBitBtn7", QStringLiteral("确认[F2]"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("发放并加单[F3]"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("放弃[Esc]"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RzComboBox1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn7, RzBitBtn1, RzBitBtn2}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(RzBitBtn7, &QPushButton::clicked, this, &TFspff::RzBitBtn7Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFspff::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFspff::issue()
{
    WaitCursor hourglass;
    const QString tag = labsph->text().trimmed();
    const BookingContext context{m_desk.login.OperatorCode, m_desk.login.AreaCode, m_desk.login.StockKeeping};
    const BookingResult r = IssueTag(m_desk.fdm, context, tag, RzComboBox1->currentText().trimmed(), tag);
    hourglass.release();
    if (!r) {
        // The database's own text goes to the log only; the operator gets a fixed failure text.
        if (!r.error.isEmpty()) qWarning("issue of %s: %s", qPrintable(tag), qPrintable(r.error));
        TFWxts::ShowTip(IssueFailedText.toString(), this);
        // A failed issue refreshes this station's panel but sends nothing to the other stations,
        // which announce() would do.
        if (m_desk.refreshTags) m_desk.refreshTags(BarList(tag));
        return false;
    }
    // Kept for the opener, who can read it through IssuedLineId() once the dialog has closed.
    m_issuedLineId = r.lastLineId();
    m_desk.announce(BarList(tag));
    return true;
}

void TFspff::RzBitBtn7Click()
{
    if (issue()) accept();
}

void TFspff::RzBitBtn1Click()
{
    // After a failure no order window opens and the selected main tag stays as it was.
    if (!issue()) return;
    const QString tag = labsph->text().trimmed();
    // Set before the order window is called, so the tag is already selected when that window
    // starts.
    m_desk.login.SelectedMainTag = tag;
    if (m_desk.openOrderWindow) m_desk.openOrderWindow(tag);
    accept();
}

void TFspff::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: RzBitBtn7->click(); return;
    case Qt::Key_F3: RzBitBtn1->click(); return;
    default: QDialog::keyPressEvent(event);
    }
}

bool TFspff::eventFilter(QObject* watched, QEvent* event)
{
    // watched needs no test because the filter is installed on the combo's line edit alone. Return
    // there confirms the issue, and stopping the event keeps it from going on to the dialog's
    // default button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn7->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
