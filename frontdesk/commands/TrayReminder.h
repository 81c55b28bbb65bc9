#pragma once
#include "Reminders.h"
#include <QIcon>
#include <QList>
#include <QObject>

class QSystemTrayIcon;

// The reminder's tray icon (RzTrayIcon1, hint "系统事件提醒"): hidden until a reminder is
// due, then shown with the balloon "系统提醒" and blinking through three images. Where the
// desktop has no tray (as on a test machine) nothing is shown, but the state is kept.
class TrayReminder : public QObject {
    Q_OBJECT
public:
    explicit TrayReminder(QObject* parent = nullptr);

    static bool TrayAvailable();
    static constexpr int BalloonMilliseconds = 10000;

    // Timer2: due shows the icon and the balloon; not due hides the icon. The caller starts
    // or stops Timer3 by IsRaised().
    void Apply(bool due);
    void Raise();
    void Clear();
    // Timer3: the next image.
    void Blink();

    bool IsRaised() const { return m_raised; }
    int ImageIndex() const { return m_blink.Index(); }
    int BalloonsShown() const { return m_balloons; }
    // nullptr where there is no tray.
    QSystemTrayIcon* RzTrayIcon1() const { return m_icon; }

private:
    QList<QIcon> m_images;  // ImageList1
    QSystemTrayIcon* m_icon = nullptr;
    TrayBlink m_blink;
    bool m_raised = false;
    int m_balloons = 0;
};
