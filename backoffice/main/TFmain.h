#pragma once
#include "maintenance/DatabaseBackup.h"
#include "login/LoginHost.h"
#include "messages/StationMessenger.h"
#include "settings/BackOfficeDesk.h"
#include <QMainWindow>
#include <QPixmap>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TFdm;
class WristbandLibrary;
struct MainButton;

// The back office's main window: the launcher of the settings windows and the holder of the
// login state that every back-office window reads (operator, scratch table, rights,
// station), the log writer and the backup the exit dialog runs.
class TFmain : public QMainWindow, public LoginHost {
    Q_OBJECT
public:
    explicit TFmain(TFdm& fdm, QWidget* parent = nullptr);
    ~TFmain() override;

    TFdm& Data() { return m_fdm; }

    QString ProgramFileName() const override { return QStringLiteral("Marrowby"); }
    // The operator's rights; a missing rights row says so and ends the program. Enables the
    // buttons and the server menu item by the rights.
    bool LoadOperatorRights(const QString& code) override;
    // One xtrz row for OperatorCode at the server's time. Throws DbError.
    void WriteSystemLog(const QString& text, const QString& category) override;

    BackupResult BackupDatabase(WorkProgress& progress);
    // Why the last backup failed (empty when it did not).
    QString BackupFailure() const { return m_backup->LastFailure(); }
    void SetDatabaseBackup(std::shared_ptr<DatabaseBackup> backup) { m_backup = std::move(backup); }
    // The wristband reader of this machine (none unless one is set).
    WristbandLibrary& Wristband() { return *m_wristband; }
    void SetWristbandLibrary(std::shared_ptr<WristbandLibrary> library);

    // Where the station messages go (the site's broadcast unless set); after a restore every
    // station is told to read the site again.
    void SetStationEndpoints(StationEndpoints endpoints) { m_stations = std::move(endpoints); }
    bool TellSiteRestored();

    // What the settings windows use of this window.
    BackOfficeDesk Desk();

    // Whether the logged-in operator may open the window (the right of its button); windows
    // check it again when they open.
    bool MayOpen(const QString& window) const;
    // Opens the window of a main-window button, if the operator may.
    void OpenWindow(const QString& window);

    // Status panes, station, area and the background picture; the clock starts.
    void FormShow();
    // The exit dialog; true lets the window close.
    bool FormCloseQuery();
    void N6Click();  // 服务器配置参数
    void Timer1Timer();

    // A main-window button by its objectName (nullptr when there is none).
    QPushButton* Button(const QString& name) const;

    QLabel* labtitle;
    QLabel* backImg;
    QMenu* N1;    // 其它功能
    QAction* N6;  // 服务器配置参数
    QLabel* RzStatusPane1;
    QLabel* RzStatusPane2;
    QLabel* RzStatusPane3;
    QLabel* RzStatusPane4;
    QLabel* RzStatusPane5;
    QTimer* Timer1;
    QString StationName;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyRights();
    void ShowBackground();

    TFdm& m_fdm;
    std::shared_ptr<DatabaseBackup> m_backup;
    std::shared_ptr<WristbandLibrary> m_wristband;
    QList<QPushButton*> m_buttons;
    QPixmap m_picture;
    StationEndpoints m_stations;
};

// The program's main window (set by the start-up).
extern TFmain* Fmain;
