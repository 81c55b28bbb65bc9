#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The USB wristband reader. Its library is not part of this program; a backend adapts it
// to these calls. Results are the library's: 0 is success except for OpenReader.
class WristbandLibrary {
public:
    virtual ~WristbandLibrary() = default;
    virtual int OpenReader(int port) = 0;               // non-zero when a reader was found and opened
    virtual int ReadRFID(QByteArray& id) = 0;           // 0: id holds the wristband's 4 bytes
    virtual int GetHandId(QByteArray& tagNumber) = 0;   // 0: tagNumber holds the 2 bytes stored on it
    virtual int SetCard(const QByteArray& id) = 0;      // writes the wristband with its 4-byte id
    virtual int ClearCard(const QByteArray& id) = 0;    // erases the wristband
};

// This machine has no wristband reader: OpenReader answers 0.
std::shared_ptr<WristbandLibrary> AbsentWristbandLibrary();

// The WristbandId: the 4 bytes read, each as two upper-case hex digits.
QString WristbandIdText(const QByteArray& id);

inline const QString WristbandReaderMissingText = QStringLiteral("USB接口未找到RF003读卡器！");

struct WristbandOutcome {
    bool Ok = false;
    QString Message;      // what to show when not Ok
    QString WristbandId;  // the id read (the caller's LastWristbandId), empty when none was read
};

// Tells the Deskstatus of the tag whose wristband id is given; nothing when no tag has it.
using TagStatusByWristband = std::function<std::optional<int>(const QString& wristbandId)>;

// Reads the wristband on the reader and erases it, unless its tag is in use.
WristbandOutcome ClearWristbandCard(WristbandLibrary& reader, const TagStatusByWristband& tagStatusOf);
