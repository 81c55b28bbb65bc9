#pragma once
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include "main/TFmain.h"
#include "support/DbFixture.h"
#include "support/LoopbackStation.h"
#include "support/ModalHelper.h"
#include "support/Operators.h"
#include "support/ProgramEndRecorder.h"
#include <memory>
#include <optional>

// The back office's main window on a database of its own.
class BackOfficeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        main = std::make_unique<TFmain>(*fdm);
        main->SetStationEndpoints(LoneStation());
    }
    void TearDown() override
    {
        main.reset();
        DbTest::TearDown();
    }

    // Logs the operator in at the main window: the built-in Admin, who holds every right, or an
    // operator added first with the rights given (none: no rights row).
    void LogIn(const QString& code, std::optional<QStringList> rights = std::nullopt)
    {
        if (code != u"Admin") AddOperator(*fdm, code, QString(), rights);
        main->OperatorCode = code;
        ASSERT_TRUE(main->LoadOperatorRights(code));
    }
    void LogInAsAdmin() { LogIn(QStringLiteral("Admin")); }

    // Notes the tip's text, or the window's objectName, and closes it.
    static ModalAction NoteAndClose(QString* seen)
    {
        return [seen](QWidget* modal) {
            if (auto* tip = qobject_cast<TFWxts*>(modal)) {
                *seen = tip->labtip->text();
                tip->SpeedButton1->click();
                return;
            }
            *seen = modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
        };
    }

    int LogRows(const QString& text, const QString& category)
    {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = ?"), {text, category})
            .toInt();
    }

    ProgramEndRecorder ends;
    std::unique_ptr<TFmain> main;
};
