#pragma once
#include <QFrame>
#include <QPoint>
#include <functional>

class HeartbeatWatcher;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class SystemIni;
struct HeartbeatCheck;

// The main window's heartbeat warning: a small panel (pantip, 444 x 21, hidden at start)
// with a blinking label (labtip). Dragging the label moves the panel; where it was left is
// kept in System.ini (GXtop/GXtop1, GXleft/GXleft1) and used again on every show. The
// label's context menu (PopupMenu3) switches a monitor's warning off for every station.
class WarningPanel : public QFrame {
    Q_OBJECT
public:
    WarningPanel(SystemIni& ini, HeartbeatWatcher& watcher, QWidget* parent);

    static constexpr int DefaultTop = 210;
    static constexpr int DefaultLeft = 320;

    // Timer1: shows the warnings at the kept position, or hides the panel when there are
    // none. A failed read leaves the panel as it was.
    void ShowCheck(const HeartbeatCheck& check);
    // The position kept in System.ini (top-left, in the parent's coordinates); where none is
    // kept, FreeSpot's, else the defaults.
    QPoint StoredPosition() const;
    // Where the panel covers none of the window's content (the window tells); empty: the defaults.
    std::function<QPoint()> FreeSpot;
    void StorePosition();
    void PlaceAtStoredPosition();

    // Asks the switch's question for the monitor and, on Yes, stops its warning.
    void AskToStopWatching(const QString& code);

    // Whether the label's text shows at this moment of its blink.
    bool BlinkShown() const { return m_blinkShown; }

    QLabel* labtip;
    QMenu* PopupMenu3;
    QAction* N17;  // 计费监控退出不需要警告
    QAction* N28;  // 点单机监控退出不需要警告

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void blink();
    void applyBlink();

    SystemIni& m_ini;
    HeartbeatWatcher& m_watcher;
    QTimer* m_blinkTimer;
    bool m_blinkShown = true;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
