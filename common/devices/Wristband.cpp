/*
 * Erases a wristband in a fixed order: open the reader, read the id, ask the caller's lookup
 * whether the tag is in use, and only then clear. The first step that fails ends the run with its
 * message, and Ok is set only at the end.
 */
#include "Wristband.h"

namespace {

constexpr int WristbandPort = 1;
constexpr int TagInUse = 1;
constexpr int NoReaderError = -1;

class AbsentWristband : public WristbandLibrary {
public:
    int OpenReader(int) override { return 0; }
    int ReadRFID(QByteArray&) override { return NoReaderError; }
    int GetHandId(QByteArray&) override { return NoReaderError; }
    int SetCard(const QByteArray&) override { return NoReaderError; }
    int ClearCard(const QByteArray&) override { return NoReaderError; }
};

}  // namespace

std::shared_ptr<WristbandLibrary> AbsentWristbandLibrary()
{
    return std::make_shared<AbsentWristband>();
}

QString WristbandIdText(const QByteArray& id)
{
    return QString::fromLatin1(id.toHex().toUpper());
}

WristbandOutcome ClearWristbandCard(WristbandLibrary& reader, const TagStatusByWristband& tagStatusOf)
{
    WristbandOutcome outcome;
    if (reader.OpenReader(WristbandPort) == 0) {
        outcome.Message = WristbandReaderMissingText;
        return outcome;
    }
    QByteArray id(4, '\0');
    if (const int error = reader.ReadRFID(id); error != 0) {
        outcome.Message = QStringLiteral("读卡错误:") + QString::number(error);
        return outcome;
    }
    // Set before the checks that follow, so the caller has the id even when erasing is refused or
    // fails.
    outcome.WristbandId = WristbandIdText(id);
    // An id without a tag gives an empty optional, which never equals 1, so such a wristband is
    // cleared.
    if (tagStatusOf(outcome.WristbandId) == TagInUse) {
        outcome.Message = QStringLiteral("该手牌正在使用,不能销卡！");
        return outcome;
    }
    if (const int error = reader.ClearCard(id); error != 0) {
        outcome.Message = QStringLiteral("销卡错误:") + QString::number(error);
        return outcome;
    }
    outcome.Ok = true;
    return outcome;
}
