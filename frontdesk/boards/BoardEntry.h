#pragma once
#include <QLineEdit>

// The number entry of a board. Enter reports the typed text; the characters that are
// keyboard commands of the main window are not typed but passed on to the window (and to
// its shortcuts) untouched.
class BoardEntry : public QLineEdit {
    Q_OBJECT
public:
    BoardEntry(const QString& commandChars, QWidget* parent);

signals:
    void EnterPressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isCommandKey(const QKeyEvent* event) const;
    QString m_commandChars;
};

// * + , . / = \ ~ and the grave accent; the room entry also passes on "-".
inline const QString TagEntryCommandChars = QStringLiteral("*+,./=\\~`");
inline const QString RoomEntryCommandChars = QStringLiteral("*+,-./=\\~`");
