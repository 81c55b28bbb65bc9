#pragma once
#include "queries/QueryFrame.h"
#include "slips/SlipPrint.h"
#include <memory>

class QProgressBar;
class QTextBrowser;
class QTimer;
class QueryGrid;

// 交班历史查询: the handovers whose end lies in the period, and the sheet "换班管理" of a
// clicked one beside the grid, to print.
class TFjblscx : public QueryFrame {
    Q_OBJECT
public:
    TFjblscx(TFdm& fdm, SlipPrint print, QWidget* parent = nullptr);

    QComboBox* RzComboBox5;  // operator
    QueryGrid* DBGridEh2;
    QTextBrowser* frxPreview1;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;

    // Previews the sheet of the handover in the grid's row; a missing template is told.
    void ShowSheet(int row);
    // Prints the previewed sheet (the print dialog chooses the printer); nothing before a row.
    void Print();
    // The previewed sheet; none before a row was shown or when it could not be made.
    const SlipJob* Sheet() const { return m_sheet.get(); }

protected:
    void Query() override;

private:
    void Tick();

    SlipPrint m_print;
    std::shared_ptr<const SlipJob> m_sheet;
};
