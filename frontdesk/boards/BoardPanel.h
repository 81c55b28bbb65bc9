#pragma once
#include <QColor>
#include <QFrame>
#include <QString>

// One coloured panel of a board: a caption of lines parted by "\r", a hint, and a small
// marker at its top left while it is the board's selected panel. Panels are kept and
// reused from one build of the board to the next.
class BoardPanel : public QFrame {
    Q_OBJECT
public:
    BoardPanel(QSize size, bool raisedMarker, QWidget* parent);

    int Index() const { return m_index; }  // the board entry the panel shows
    void SetIndex(int index) { m_index = index; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QColor Colour() const { return m_colour; }
    void SetColour(const QColor& colour);
    QString Hint() const { return m_hint; }
    bool HintShown() const { return m_hintShown; }
    void SetHint(const QString& hint, bool shown);
    // A line of its own colour around the panel (room panels); invalid for none.
    void SetBorderColour(const QColor& colour) { m_border = colour; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);

signals:
    void Clicked(int index);
    void DoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_index = -1;
    QString m_caption;
    QColor m_colour;
    QString m_hint;
    bool m_hintShown = true;
    bool m_selected = false;
    QColor m_border;
    bool m_raisedMarker;
};
