/*
 * Opens two statistics windows as modal dialogs that live on the stack until exec() returns.
 */
#include "StatisticsWindows.h"
#include "pivot/TFjzdtj.h"
#include "slips/PdmRep.h"
#include "summary/TFlbzhtj.h"

void OpenSettledBillStatistics(TFdm& fdm, QWidget* parent)
{
    backoffice::TFjzdtj window(fdm, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void OpenBusinessSummary(TFdm& fdm, const QString& operatorCode, QWidget* parent)
{
    // Capturing the window by reference holds because exec() ends before it is destroyed.
    TFlbzhtj window(fdm, operatorCode, [&window](const SlipJob& job) {
        if (FDMRep) TFDMRep::ShowResult(FDMRep->PrintJob(job), &window);
    }, parent);
    window.exec();
}
