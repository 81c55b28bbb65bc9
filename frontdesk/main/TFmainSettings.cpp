// The main window's station settings (menus 系统设置 and 前台管理).
#include "TFmain.h"
#include "app/RunModal.h"
#include "boards/RoomBoard.h"
#include "boards/TagBoard.h"
#include "data/Fdm.h"
#include "devices/TFICsz.h"
#include "dialogs/TFSqlServer.h"
#include "login/TFmmxg.h"
#include "settings/TFbjqyxz.h"
#include "settings/TFsydxz.h"
#include "settings/TFsydyj.h"
#include "settings/TFxtsp.h"
#include "settings/TFxtsrf.h"

void TFmain::N30Click()
{
    RunModal<TFxtsp>(m_fdm, OperatorCode, this);
}

void TFmain::N3Click()
{
    RunModal<TFmmxg>(m_fdm, OperatorCode, this);
}

void TFmain::N6Click()
{
    RunModal<TFSqlServer>(m_fdm, true, this);
    ShowServerPane();
}

void TFmain::N10Click()
{
    RunModal<TFxtsrf>(m_fdm.Ini(), this);
}

void TFmain::N12Click()
{
    RunModal<TFbjqyxz>(m_fdm, AreaCode, this);
    // A new area needs no restart: the boards read it at their next rebuild.
    HandTagBoard->SetStation(AreaCode, StationFlags.sy_fp, IssueWithoutConfirm);
    GuestRoomBoard->SetAreaCode(AreaCode);
}

void TFmain::N13Click()
{
    RunModal<TFsydxz>(m_fdm, StationCode, this);
}

void TFmain::IC1Click()
{
    RunModal<TFICsz>(m_fdm.Ini(), this);
    ShowCardReaderPane();
}

void TFmain::N32Click()
{
    RunModal<TFsydyj>(m_fdm.Ini(), this);
}
