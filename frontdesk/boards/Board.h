#pragma once
#include <QColor>
#include <QHash>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class BoardEntry;
class BoardPanel;
class QPushButton;
class TFdm;

// What the tag board and the room board share: the station's area, the panels on a canvas
// (kept and reused from one build to the next), the one selected panel, the typed number that
// opens its panel, and the reads that tell the user when they fail.
class Board : public QWidget {
    Q_OBJECT
public:
    QString AreaCode() const { return m_areaCode; }
    int PanelCount() const { return int(Codes().size()); }
    // nullptr when index names no panel in use.
    BoardPanel* Panel(int index) const;

protected:
    struct PanelLook {
        QSize size;
        bool raisedMarker = false;
        QColor border;  // invalid: none
    };
    // failedRead: the tip's text with %1 for the error.
    Board(TFdm& fdm, PanelLook look, QString failedRead, QWidget* parent);

    // The codes of the panels in use, by panel index.
    virtual const QStringList& Codes() const = 0;
    // A double-click on the panel (or its number typed).
    virtual void OpenPanel(int index) = 0;
    // The panel whose number is the typed text; -1 when none.
    virtual int FindTyped(const QString& typed) const = 0;

    // The work run; a database error is told and false returned.
    bool Guarded(const std::function<void()>& work);
    // The panel of the index, made when the board has fewer.
    BoardPanel* PanelAt(int index);
    // The panels after count hidden.
    void HideFrom(qsizetype count);
    // The panels in use whose code stands between two bars in codes, by index.
    QList<int> PanelsNamedIn(const QString& codes) const;
    // The same, lower-case code -> index (the last panel of a code).
    QHash<QString, int> PanelsListedIn(const QString& codes) const;
    // The panels named in codes show the colour of a checkout at another station.
    void ColourBusyElsewhere(const QList<int>& panels);
    // A filter button that never takes the focus.
    QPushButton* FilterButton(const QString& name, const QString& caption);

    void ClearSelection();
    void Select(int index);
    BoardPanel* SelectedPanel() const { return Panel(m_selected); }
    QString SelectedCode() const;
    // Enter on the entry: an empty entry tells emptyText; a number on the board opens its panel.
    void EntryEnter(BoardEntry* entry, const QString& emptyText);

    TFdm& m_fdm;
    QString m_areaCode;
    QWidget* m_canvas;
    QVector<BoardPanel*> m_panels;  // kept for reuse; the first PanelCount() are in use
    int m_selected = -1;

private:
    PanelLook m_look;
    QString m_failedRead;
};
