/*
 * Sends station messages over one UDP socket, receives them over another and runs the single-login
 * probe. Incoming datagrams go from readPending through decoding to handle, which filters them and
 * emits signals. The probe rests on two codes: m_operatorCode for the logged-in operator and
 * m_probeCode for a login still waiting. Sending works without Listen, but answers to a probe
 * arrive only once the listener is bound.
 */
#include "StationMessenger.h"
#include "StationAddress.h"
#include <QNetworkDatagram>

StationMessenger::StationMessenger(StationEndpoints endpoints, QObject* parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_sender(this), m_listener(this)
{
    // The address comes first, since the net address and the default broadcast host are both
    // derived from it.
    m_localIp = m_endpoints.LocalIp.isEmpty() ? LocalIpAddress() : m_endpoints.LocalIp;
    m_netAddress = NetAddressText(m_localIp);
    m_sendHost = QHostAddress(m_endpoints.SendHost.isEmpty() ? BroadcastHostFor(m_localIp) : m_endpoints.SendHost);
    connect(&m_listener, &QUdpSocket::readyRead, this, &StationMessenger::readPending);
}

bool StationMessenger::Listen()
{
    if (IsListening()) return true;
    // Sharing the port lets several programs on one machine listen to the same broadcasts.
    if (!m_listener.bind(m_endpoints.ListenAddress, m_endpoints.ListenPort,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        m_error = m_listener.errorString();
        return false;
    }
    return true;
}

bool StationMessenger::IsListening() const
{
    return m_listener.state() == QAbstractSocket::BoundState;
}

bool StationMessenger::SendTagsChanged(const QString& codes)
{
    return send(StationCommand::TagsChanged, codes);
}

bool StationMessenger::SendTagsInCheckout(const QString& codes)
{
    return send(StationCommand::TagsInCheckout, codes);
}

bool StationMessenger::SendLoginProbe(const QString& text)
{
    return send(StationCommand::LoginProbe, text);
}

bool StationMessenger::SendSiteRestored()
{
    return send(StationCommand::SiteRestored, QString());
}

// The old result is cleared and the code claimed before sending, so an answer is compared with the
// new code and a former refusal does not count.
void StationMessenger::StartLoginProbe(const QString& code)
{
    ResetLoginProbeReply();
    m_probeCode = code;
    SendLoginProbe(code);
}

// Only the claim goes; the reply and the refusal stay readable until the next reset.
void StationMessenger::EndLoginProbe()
{
    m_probeCode.clear();
}

void StationMessenger::ResetLoginProbeReply()
{
    m_loginProbeReply.clear();
    m_loginRefused = false;
}

bool StationMessenger::send(const QString& command, const QString& data)
{
    StationMessage message;
    message.SenderIp = m_localIp;
    message.SenderNet = m_netAddress;
    message.Command = command;
    message.Data = data;
    const QByteArray record = EncodeStationMessage(message);
    if (m_sender.writeDatagram(record, m_sendHost, m_endpoints.SendPort) != record.size()) {
        m_error = m_sender.errorString();
        return false;
    }
    return true;
}

void StationMessenger::readPending()
{
    // All waiting datagrams are read in one go, because readyRead is not emitted again while some
    // are left unread. Those that do not decode are taken off the queue and dropped.
    while (m_listener.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_listener.receiveDatagram();
        if (const std::optional<StationMessage> message = DecodeStationMessage(datagram.data())) handle(*message);
    }
}

void StationMessenger::handle(const StationMessage& message)
{
    // Has to stand before the own-address check, which would swallow this message on a shared
    // machine.
    if (message.Command == StationCommand::SiteRestored) {
        emit SiteRestored();
        return;
    }
    const bool known = message.Command == StationCommand::LoginProbe || message.Command == StationCommand::TagsChanged ||
                       message.Command == StationCommand::TagsInCheckout;
    // A broadcast can come back to its sender. Without the address check a station would answer
    // its own probe and refuse its own login.
    if (!known || message.SenderIp == m_localIp) return;
    if (message.Command == StationCommand::LoginProbe)
        handleLoginProbe(message.Data);
    else if (message.Command == StationCommand::TagsChanged)
        emit TagsChanged(message.Data);
    else
        emit TagsInCheckout(message.Data);
}

bool StationMessenger::answersFor(const QString& code) const
{
    // Both codes are empty while nobody is logged in or probing, so empty data must not count as a
    // match.
    return !code.isEmpty() && (code == m_operatorCode || code == m_probeCode);
}

// Handles question and answer alike. If this station probes "7", a station using "7" gets that
// text and sends back "7|"; here "7|" equals the probed code plus a bar, so the login is refused.
void StationMessenger::handleLoginProbe(const QString& data)
{
    m_loginProbeReply = data + u'|';
    // An answer is the code followed by one bar; no operator code ends with a bar, so
    // nobody answers an answer.
    if (!m_probeCode.isEmpty() && data == m_probeCode + u'|' && !m_loginRefused) {
        // Set before the signal so that LoginRefused fires once per probe, even when several
        // stations answer.
        m_loginRefused = true;
        emit LoginRefused(m_probeCode);
    }
    if (answersFor(data)) SendLoginProbe(m_loginProbeReply);
    emit LoginProbeReceived(data);
}
