#pragma once
#include "Board.h"
#include "RoomBoardData.h"
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class BoardEntry;
class BoardPanel;
class QPushButton;
class QScrollArea;
class TFdm;

// The room board: one panel per guest room of the station's area and the seven state
// filters with their counts. A double-click or Enter on a typed room number is reported by
// signals; the board itself only shows short tips.
//
// The operations that read the database return false after telling the user when the read
// failed; the board then keeps what it showed.
class RoomBoard : public Board {
    Q_OBJECT
public:
    explicit RoomBoard(TFdm& fdm, QWidget* parent = nullptr);

    void SetAreaCode(const QString& areaCode) { m_areaCode = areaCode; }
    // A third caption line with the beds ("2人间"); off unless the main window turns it on.
    void SetBedsInCaption(bool on) { m_bedsInCaption = on; }

    // status: a room state or -1 for all.
    bool BuildRoomBoard(int status);
    // Re-reads the board rooms whose code stands between two bars in codes, and the counts.
    bool RefreshRooms(const QString& codes);
    // Marks the listed rooms as being checked out at another station (in memory only).
    void MarkBusyElsewhere(const QString& codes);
    // Asked by the room commands before they act on a room; grants every room.
    bool RoomActionGate(const QString& roomCode) const;
    // The filter buttons' counts over every room of the area.
    bool UpdateRoomCounters();

    // The first room whose code equals the text (trimmed, letter case ignored); -1 when none.
    int FindRoom(const QString& code) const;

    void SelectRoom(int index);
    void RoomDoubleClick(int index);
    void RoomEntryEnter();

    // After a change of room the selection and a typed room number that named the old room name
    // the new one (nothing is selected when the new room is not on the board).
    void FollowRoomChange(const QString& oldRoom, const QString& newRoom);

    // The selected panel (the last one clicked or double-clicked); a rebuild clears it.
    BoardPanel* SelectedRoomPanel() const { return SelectedPanel(); }
    int SelectedRoomIndex() const { return m_selected; }
    QString SelectedRoomCode() const { return SelectedCode(); }

    // One entry per panel, by panel index.
    QStringList RoomCodes;
    QStringList RoomTags;
    QStringList RoomTypeNames;
    QStringList RoomBeds;
    QVector<int> RoomStatuses;

    QPushButton* Butsyfj;  // 所有(n)
    QPushButton* Butkxfj;  // 空闲(n)
    QPushButton* Butzyfj;  // 占用(n)
    QPushButton* Butwxfj;  // 维修(n)
    QPushButton* Butydfj;  // 预订(n)
    QPushButton* Butzffj;  // 脏房(n)
    QPushButton* Buttsfj;  // 特殊(n)
    BoardEntry* RzEdit2;   // room number
    QScrollArea* ScrollBox2;

signals:
    // An occupied room: the order window for the main tag of its stay (empty when none).
    void RoomOrderRequested(const QString& room, const QString& stayTag);
    // A free or dirty room (or one in checkout elsewhere): the room opening form.
    void RoomOpeningRequested(const QString& room, const QString& typeName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    const QStringList& Codes() const override { return RoomCodes; }
    void OpenPanel(int index) override { RoomDoubleClick(index); }
    int FindTyped(const QString& typed) const override { return FindRoom(typed); }

private:
    QString Caption(int index, const QString& blanks) const;
    void LayoutPanels();

    bool m_bedsInCaption = false;
};
