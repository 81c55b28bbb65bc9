/*
 * Converts station messages to and from their fixed-size record, and builds and searches the
 * bar-separated code lists. Each text field is a length byte followed by GBK bytes; putText and
 * takeText share one table of offsets, so both directions agree on the layout.
 */
#include "StationMessage.h"
#include "text/Gbk.h"
#include <QtEndian>

namespace {

struct Field {
    int offset;
    int capacity;  // text bytes after the length byte
};

// A field takes 1 + capacity bytes from its offset: the sender's address fills 4 to 24, so the
// next starts at 25. Bytes 46 to 66 and those from 123 on belong to no field and are sent as zero.
constexpr Field SenderIpField{4, SenderIpCapacity};
constexpr Field SenderNetField{25, SenderNetCapacity};
constexpr Field CommandField{67, CommandCapacity};
constexpr Field DataField{72, DataCapacity};

void putText(QByteArray& record, Field field, const QString& text)
{
    // The cut keeps the copy inside the field and the size within one byte.
    const QByteArray gbk = ToGbkCut(text, field.capacity);
    record[field.offset] = char(quint8(gbk.size()));
    std::copy(gbk.begin(), gbk.end(), record.begin() + field.offset + 1);
}

std::optional<QString> takeText(const QByteArray& record, Field field)
{
    // Read as unsigned: where char is signed, a length byte of 200 would turn negative and pass
    // the check below.
    const int length = quint8(record.at(field.offset));
    if (length > field.capacity) return std::nullopt;
    return FromGbkStrict(record.mid(field.offset + 1, length));
}

}  // namespace

QByteArray EncodeStationMessage(const StationMessage& message)
{
    QByteArray record(StationMessageSize, '\0');
    qToLittleEndian<qint32>(message.MsgFlag, record.data());
    putText(record, SenderIpField, message.SenderIp);
    putText(record, SenderNetField, message.SenderNet);
    putText(record, CommandField, message.Command);
    putText(record, DataField, message.Data);
    return record;
}

std::optional<StationMessage> DecodeStationMessage(const QByteArray& datagram)
{
    // Comes first because the reads below use fixed offsets and need the full record.
    if (datagram.size() != StationMessageSize) return std::nullopt;
    StationMessage message;
    message.MsgFlag = qFromLittleEndian<qint32>(datagram.constData());
    const auto ip = takeText(datagram, SenderIpField);
    const auto net = takeText(datagram, SenderNetField);
    const auto command = takeText(datagram, CommandField);
    const auto data = takeText(datagram, DataField);
    // One bad field drops the whole message, even SenderNet, which receivers ignore.
    if (!ip || !net || !command || !data) return std::nullopt;
    message.SenderIp = *ip;
    message.SenderNet = *net;
    message.Command = *command;
    message.Data = *data;
    return message;
}

QString BarList(const QStringList& codes)
{
    QString list;
    for (const QString& code : codes) list += BarList(code);
    return list;
}

QString BarList(const QString& code)
{
    return u'|' + code.trimmed() + u'|';
}

bool BarListHas(const QString& list, const QString& code)
{
    return list.contains(BarList(code.trimmed()), Qt::CaseInsensitive);
}
