/*
 * Shows the hand tags as a grid of coloured panels with a side list and a head-count line, and
 * turns user input into signals. A build reads the rows first, then refills the four parallel
 * lists and the panels, so one index means the same tag in each of them. A refresh or a busy mark
 * changes single panels in place, while a change of tab or filter builds again. Builds and
 * refreshes both end in UpdateTagCounters. SetStation has to come before the first build, because
 * the reads filter by the area code it stores.
 */
#include "TagBoard.h"
#include "BoardEntry.h"
#include "BoardPanel.h"
#include "BoardStyle.h"
#include "StatusColours.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "messages/StationMessage.h"
#include <QHBoxLayout>
#include <QHash>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString LineBreak = QStringLiteral("\r");
// A refresh does not read Deskusing, so it writes these fixed words as the second caption line,
// where a build writes the column's text.
const QString InUseText = QStringLiteral("占用");
const QString FreeText = QStringLiteral("空闲");
}  // namespace

TagBoard::TagBoard(TFdm& fdm, QWidget* parent)
    : Board(fdm, {TagPanelSize, false, QColor()}, tr("读取手牌数据失败：%1"), parent)
{
    tabc = new QTabBar(this);
    tabc->setObjectName(QStringLiteral("tabc"));
    tabc->setFocusPolicy(Qt::NoFocus);
    // The first tab shows a Chinese caption instead of the internal "ALL". Tabs must keep the
    // order of TagKindTabs, since CurrentKind looks the kind up by tab index.
    for (const QString& kind : TagKindTabs) tabc->addTab(kind == AllTagKinds ? QStringLiteral("所有手牌F5") : kind);

    RzBitBtn25 = FilterButton(QStringLiteral("RzBitBtn25"), QStringLiteral("所有/刷新"));
    RzBitBtn24 = FilterButton(QStringLiteral("RzBitBtn24"), QStringLiteral("空闲"));
    RzBitBtn19 = FilterButton(QStringLiteral("RzBitBtn19"), QStringLiteral("占用"));
    RzBitBtn16 = FilterButton(QStringLiteral("RzBitBtn16"), QStringLiteral("锁定"));
    PaintFilterButton(RzBitBtn24, StatusColours.Free);
    PaintFilterButton(RzBitBtn19, StatusColours.InUse);
    PaintFilterButton(RzBitBtn16, StatusColours.Locked);

    RzEdit1 = new BoardEntry(TagEntryCommandChars, this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    RzEdit1->setPlaceholderText(QStringLiteral("手牌号"));

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_canvas->setObjectName(QStringLiteral("TagCanvas"));
    ScrollBox1->setWidget(m_canvas);
    // The scroll area leaves the canvas size alone, so BuildTagBoard has to resize the canvas
    // itself after placing the panels.
    ScrollBox1->setWidgetResizable(false);

    RzSizePanel1 = new QWidget(this);
    RzSizePanel1->setObjectName(QStringLiteral("RzSizePanel1"));
    RzSizePanel1->setFixedWidth(240);
    DBGridEh1 = new QTableWidget(0, 3, RzSizePanel1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("手牌号"), QStringLiteral("来店时间"), QStringLiteral("状态")});
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1Footer = new QLabel(QStringLiteral("共0位"), RzSizePanel1);
    DBGridEh1Footer->setObjectName(QStringLiteral("DBGridEh1Footer"));
    auto* side = new QVBoxLayout(RzSizePanel1);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(DBGridEh1);
    side->addWidget(DBGridEh1Footer);

    labkf = new QLabel(this);
    labkf->setObjectName(QStringLiteral("labkf"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(tabc, 1);
    for (QPushButton* b : {RzBitBtn25, RzBitBtn24, RzBitBtn19, RzBitBtn16}) filters->addWidget(b);
    filters->addWidget(RzEdit1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(ScrollBox1, 1);
    middle->addWidget(RzSizePanel1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(filters);
    all->addLayout(middle, 1);
    all->addWidget(labkf);

    // Connected after the tabs are added: the first addTab already emits currentChanged, which
    // would start a database read before SetStation has been called.
    connect(tabc, &QTabBar::currentChanged, this, [this] { BuildForCurrentTab(); });
    // The filters keep the selected kind and change only the status: -1 for all, otherwise the
    // number form of the TagStatus texts.
    connect(RzBitBtn25, &QPushButton::clicked, this, [this] { BuildTagBoard(CurrentKind(), -1); });
    connect(RzBitBtn24, &QPushButton::clicked, this, [this] { BuildTagBoard(CurrentKind(), 0); });
    connect(RzBitBtn19, &QPushButton::clicked, this, [this] { BuildTagBoard(CurrentKind(), 1); });
    connect(RzBitBtn16, &QPushButton::clicked, this, [this] { BuildTagBoard(CurrentKind(), 2); });
    connect(RzEdit1, &BoardEntry::EnterPressed, this, &TagBoard::TagEntryEnter);
}

// Stores the values only; the panels on show stay until the next build.
void TagBoard::SetStation(const QString& areaCode, bool mayIssueTags, bool issueWithoutConfirm)
{
    m_areaCode = areaCode;
    m_mayIssue = mayIssueTags;
    m_issueWithoutConfirm = issueWithoutConfirm;
}

QString TagBoard::CurrentKind() const
{
    const int tab = tabc->currentIndex();
    // currentIndex is -1 when no tab is current, and the range check turns that into all kinds.
    return tab >= 0 && tab < TagKindTabs.size() ? TagKindTabs[tab] : AllTagKinds;
}

// The panels end where the work area, less the side list, ends.
int TagBoard::ColumnLimitWidth() const
{
    // A work area 1920 wide leaves 1680 for the panels, as the side list is fixed at 240. The
    // limit comes from the screen, not from the widget's present width, so it does not depend on
    // the board being laid out already.
    const QScreen* s = screen();
    const int work = s ? s->availableGeometry().width() : 1024;
    return work - RzSizePanel1->width();
}

bool TagBoard::BuildTagBoard(const QString& kind, int status)
{
    QVector<TagBoardRow> rows;
    {
        BusyBuild busy(ScrollBox1);
        // The read fills a local list before anything is cleared, so a failure here leaves the
        // panels, the lists and the selection as they were.
        if (!Guarded([&] { rows = ReadTagBoardRows(m_fdm, m_areaCode, kind, status); })) return false;

        ClearSelection();
        const qsizetype n = rows.size();
        TagCodes.clear();
        TagCards.clear();
        TagPinyin.clear();
        TagStatuses.clear();
        TagCodes.reserve(n);
        TagCards.reserve(n);
        TagPinyin.reserve(n);
        TagStatuses.reserve(n);

        const int limit = ColumnLimitWidth();
        const int step = TagPanelSize.width() + PanelGap;
        // Two columns fewer than would fit side by side, but at least one. With panels 100 wide
        // and a limit of 1000, for example, that is 10 - 2 = 8 columns.
        const int columns = std::max(1, limit / TagPanelSize.width() - 2);
        int row = 0, column = 0, right = 0;
        for (int i = 0; i < n; ++i) {
            const TagBoardRow& r = rows[i];
            const int left = PanelGap + column * step;
            BoardPanel* panel = PanelAt(i);
            panel->SetIndex(i);
            panel->move(left, PanelGap + row * (TagPanelSize.height() + PanelGap));
            panel->SetCaption(r.Code + LineBreak + r.UsingText);
            panel->SetHint(r.Hint, true);
            panel->SetColour(TagStatusColour(r.Status));
            panel->SetSelected(false);
            panel->show();
            TagCodes << r.Code;
            TagCards << r.Card;
            TagPinyin << r.Pinyin;
            TagStatuses << r.Status;

            // The widest row decides the canvas width; the last row may be shorter.
            right = std::max(right, left + TagPanelSize.width());
            ++column;
            // The second test also ends a row when the next panel's right edge would reach the
            // limit, as the column count does not include the gaps.
            if (column >= columns || PanelGap + column * step + TagPanelSize.width() >= limit) {
                column = 0;
                ++row;
            }
        }
        // The loop touched only the first n panels; those left from a longer build must not stay
        // visible.
        HideFrom(n);
        // A full last row has already moved row on and reset column, so only a part-filled row
        // adds one. With 8 columns, 16 tags give row 2, column 0 and 2 rows; 17 tags give row 2,
        // column 1 and 3 rows.
        const int rowsUsed = row + (column > 0 ? 1 : 0);
        m_canvas->resize(right + PanelGap, PanelGap + rowsUsed * (TagPanelSize.height() + PanelGap));
    }
    // The side list follows the filter just built; for -1 it shows the tags in use.
    return UpdateTagCounters(QString(), status);
}

bool TagBoard::UpdateTagCounters(const QString& tagToLocate, int status)
{
    // Both reads come before the first change to the display, so list and head count are replaced
    // together or not at all.
    return Guarded([&] {
        const QVector<TagListRow> list = ReadTagList(m_fdm, m_areaCode, status);
        const TagHeadCounts counts = ReadTagHeadCounts(m_fdm, m_areaCode);
        ShowListRows(list, tagToLocate);
        labkf->setText(HeadCountText(counts));
    });
}

void TagBoard::ShowListRows(const QVector<TagListRow>& rows, const QString& tagToLocate)
{
    DBGridEh1->setUpdatesEnabled(false);
    DBGridEh1->clearContents();
    DBGridEh1->setRowCount(int(rows.size()));
    int located = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const TagListRow& r = rows[i];
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(r.Code));
        DBGridEh1->setItem(i, 1, new QTableWidgetItem(r.Start.toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
        DBGridEh1->setItem(i, 2, new QTableWidgetItem(r.UsingText));
        // The first match is kept. An empty tagToLocate selects no row.
        if (located < 0 && !tagToLocate.isEmpty() && r.Code.compare(tagToLocate.trimmed(), Qt::CaseInsensitive) == 0)
            located = i;
    }
    // The arrival time shows whole in any locale's font.
    DBGridEh1->resizeColumnToContents(1);
    DBGridEh1->setUpdatesEnabled(true);
    if (located >= 0) {
        DBGridEh1->selectRow(located);
        DBGridEh1->scrollToItem(DBGridEh1->item(located, 0));
    }
    DBGridEh1Footer->setText(QStringLiteral("共%1位").arg(rows.size()));
}

// Works on panels already on the board: it neither adds nor removes any, even when a tag's new
// status no longer fits the filter. A listed tag the query does not return keeps its panel
// unchanged.
bool TagBoard::RefreshTags(const QString& codes)
{
    const QHash<QString, int> named = PanelsListedIn(codes);  // code -> panel
    QStringList wanted;
    QList<int> listed = named.values();
    // QHash gives its values in no fixed order; sorting asks for the tags in panel order.
    std::sort(listed.begin(), listed.end());
    for (int i : listed) wanted << TagCodes[i];
    if (!wanted.isEmpty()) {
        QVector<TagBoardRow> rows;
        if (!Guarded([&] { rows = ReadTagRowsByCode(m_fdm, wanted); })) return false;
        for (const TagBoardRow& r : rows) {
            // The keys of named are lower-case codes, so the row's code is lowered before the
            // lookup.
            const int i = named.value(r.Code.toLower(), -1);
            if (i < 0) continue;
            BoardPanel* panel = m_panels[i];
            TagStatuses[i] = r.Status;
            panel->SetColour(TagStatusColour(r.Status));
            // Held and Locked leave the caption as it stands. Locked also keeps the hint's present
            // visibility, while in use and held turn it on and the remaining statuses turn it off.
            if (r.Status == TagStatus::InUse) {
                panel->SetCaption(TagCodes[i] + LineBreak + InUseText);
                panel->SetHint(r.Hint, true);
            } else if (r.Status == TagStatus::Held) {
                panel->SetHint(r.Hint, true);
            } else if (r.Status == TagStatus::Locked) {
                panel->SetHint(r.Hint, panel->HintShown());
            } else {
                panel->SetCaption(TagCodes[i] + LineBreak + FreeText);
                panel->SetHint(r.Hint, false);
            }
        }
    }
    return UpdateTagCounters(QString(), 1);
}

// The Locked status makes TagDoubleClick return without a request. The colour is set apart from
// it, because TagStatusColour would give the plain Locked one. The next refresh of the tag
// overwrites both with the stored status.
void TagBoard::MarkBusyElsewhere(const QString& codes)
{
    const QList<int> busy = PanelsNamedIn(codes);
    for (int i : busy) TagStatuses[i] = TagStatus::Locked;
    ColourBusyElsewhere(busy);
}

bool TagBoard::UpdateKindTabCaptions()
{
    QVector<NamedCount> counts;
    if (!Guarded([&] { counts = ReadTagNamedCounts(m_fdm, m_areaCode); })) return false;
    const QStringList captions = KindTabCaptions(counts);
    for (int i = 0; i < captions.size() && i < tabc->count(); ++i)
        if (i == 0 || captions[i] != TagKindTabs[i]) tabc->setTabText(i, captions[i]);
    return true;
}

int TagBoard::FindTag(const QString& codeOrCard) const
{
    const QString typed = codeOrCard.trimmed();
    // Without this, empty input would match the first tag that has no wristband id.
    if (typed.isEmpty()) return -1;
    // The lowest panel index wins, whether by code or by card: panel 3 with a matching card is
    // found before panel 7 with a matching code.
    for (int i = 0; i < PanelCount(); ++i)
        if (TagCodes[i].compare(typed, Qt::CaseInsensitive) == 0 || TagCards[i].compare(typed, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TagBoard::SelectTag(int index)
{
    Select(index);
}

void TagBoard::TagDoubleClick(int index)
{
    if (index < 0 || index >= PanelCount()) return;
    SelectTag(index);
    // These copies stay valid if a receiver of the signals rebuilds the board and clears the
    // lists.
    const QString tag = TagCodes[index];
    const QString status = TagStatuses[index];
    if (status == TagStatus::InUse || status == TagStatus::Held) {
        emit OrderWindowRequested(tag);
        return;
    }
    if (status == TagStatus::Locked) return;
    // Reached by free tags and by statuses not named above. The right to issue is checked only
    // here, so a station without it can still open the order window of a tag in use.
    if (!m_mayIssue) {
        TFWxts::ShowTip(QStringLiteral("该收银点不能进行发牌！"), this);
        RzEdit1->setFocus();
        return;
    }
    if (m_issueWithoutConfirm)
        emit DirectIssueRequested(tag);
    else
        emit IssueDialogRequested(tag);
}

void TagBoard::TagEntryEnter()
{
    EntryEnter(RzEdit1, QStringLiteral("请输入正确的手牌号！"));
}
