#pragma once
#include "Board.h"
#include "TagBoardData.h"
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class BoardEntry;
class BoardPanel;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTableWidget;
class TFdm;

// The hand-tag board: one coloured panel per tag of the station's area, kind tabs, status
// filters, the side list of tags and the head-count line. What the cashier asks for by a
// double-click or by Enter on a typed number is reported by signals; the board opens no
// window but its short tips.
//
// The operations that read the database return false after telling the user when the read
// failed; the board then keeps what it showed.
class TagBoard : public Board {
    Q_OBJECT
public:
    explicit TagBoard(TFdm& fdm, QWidget* parent = nullptr);

    // The login's station values the board depends on.
    void SetStation(const QString& areaCode, bool mayIssueTags, bool issueWithoutConfirm);

    // kind: an entry of TagKindTabs; status: a tag status or -1 for all.
    bool BuildTagBoard(const QString& kind, int status);
    // The kind of the selected tab, all statuses.
    bool BuildForCurrentTab() { return BuildTagBoard(CurrentKind(), -1); }
    // The side list of the status (-1: the tags in use), with the tag located in it, and the
    // head-count line.
    bool UpdateTagCounters(const QString& tagToLocate, int status);
    // Re-reads the board tags whose code stands between two bars in codes ("|A01|A02|").
    bool RefreshTags(const QString& codes);
    // Marks the listed tags as being checked out at another station (in memory only).
    void MarkBusyElsewhere(const QString& codes);
    // Tab captions with the area's tag counts per kind.
    bool UpdateKindTabCaptions();

    QString CurrentKind() const;
    // The first tag whose code or wristband id equals the text (trimmed, letter case
    // ignored); -1 when none.
    int FindTag(const QString& codeOrCard) const;

    // Clicks, double-clicks and Enter on the entry, as the user does them.
    void SelectTag(int index);
    void TagDoubleClick(int index);
    void TagEntryEnter();

    // The selected panel (the last one clicked or double-clicked), nullptr / -1 / empty when
    // none; a rebuild clears it.
    BoardPanel* SelectedTagPanel() const { return SelectedPanel(); }
    int SelectedTagIndex() const { return m_selected; }
    QString SelectedTagCode() const { return SelectedCode(); }

    // One entry per panel, by panel index.
    QStringList TagCodes;
    QStringList TagCards;
    QStringList TagPinyin;
    QStringList TagStatuses;

    // Controls, by their designer names.
    QTabBar* tabc;
    QPushButton* RzBitBtn25;  // 所有/刷新
    QPushButton* RzBitBtn24;  // 空闲
    QPushButton* RzBitBtn19;  // 占用
    QPushButton* RzBitBtn16;  // 锁定
    BoardEntry* RzEdit1;      // tag number or wristband id
    QScrollArea* ScrollBox1;
    QWidget* RzSizePanel1;
    QTableWidget* DBGridEh1;
    QLabel* DBGridEh1Footer;
    QLabel* labkf;

signals:
    // A tag in use or held: the order window for it.
    void OrderWindowRequested(const QString& tag);
    // A free tag: the issue dialog, or the issue without a question on a station that
    // issues without confirmation.
    void IssueDialogRequested(const QString& tag);
    void DirectIssueRequested(const QString& tag);

protected:
    const QStringList& Codes() const override { return TagCodes; }
    void OpenPanel(int index) override { TagDoubleClick(index); }
    int FindTyped(const QString& typed) const override { return FindTag(typed); }

private:
    int ColumnLimitWidth() const;
    void ShowListRows(const QVector<TagListRow>& rows, const QString& tagToLocate);

    bool m_mayIssue = false;
    bool m_issueWithoutConfirm = false;
};
