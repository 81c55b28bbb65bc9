#include "StatisticsWindows.h"
#include "pivot/TFjzdtj.h"
#include "slips/PdmRep.h"
#include "summary/TFlbzhtj.h"

void OpenSettledBillStatistics(TFdm& fdm, const QString& operatorCode, QWidget* parent)
{
    auto* window = new backoffice::TFjzdtj(fdm, operatorCode, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
}

void OpenBusinessSummary(TFdm& fdm, const QString& operatorCode, QWidget* parent)
{
    TFlbzhtj window(fdm, operatorCode, [&window](const SlipJob& job) {
        if (FDMRep) TFDMRep::ShowResult(FDMRep->PrintJob(job), &window);
    }, parent);
    window.exec();
}
