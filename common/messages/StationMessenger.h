#pragma once
#include "StationMessage.h"
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

// Where a station sends and listens. The defaults are the site's: this machine's address,
// its /24 broadcast address and port 7778 on all local addresses. Tests put two
// messengers on loopback with ports of their own.
struct StationEndpoints {
    QString LocalIp;   // empty: LocalIpAddress()
    QString SendHost;  // empty: BroadcastHostFor(LocalIp)
    quint16 SendPort = StationMessagePort;
    QHostAddress ListenAddress{QHostAddress::AnyIPv4};
    quint16 ListenPort = StationMessagePort;
};

// Sends and receives the station messages. Each accepted message becomes a signal on the
// thread that owns the messenger; datagrams of another size, with a length byte beyond its
// field or with an unknown command are ignored, and so are this station's own messages
// (their SenderIp is our LocalIp), but that the site was restored: the back office that restored
// it may share the machine with a till.
//
// Single login: the login calls StartLoginProbe(code) and waits about two seconds with its
// event loop running (LoginRefused may end the wait early); LoginProbeRefused() then tells
// whether another station uses the code. A refused login calls EndLoginProbe(); a
// successful one calls SetOperatorCode(code).
class StationMessenger : public QObject {
    Q_OBJECT
public:
    explicit StationMessenger(StationEndpoints endpoints = {}, QObject* parent = nullptr);

    // Binds the listening socket; false with ErrorText() when the port cannot be taken.
    bool Listen();
    bool IsListening() const;
    QString ErrorText() const { return m_error; }

    QString LocalIp() const { return m_localIp; }
    QString NetAddress() const { return m_netAddress; }
    QString SendHost() const { return m_sendHost.toString(); }

    // Each fills the record and sends it; false with ErrorText() when the send fails.
    bool SendTagsChanged(const QString& codes);
    bool SendTagsInCheckout(const QString& codes);
    bool SendLoginProbe(const QString& text);
    bool SendSiteRestored();

    // The operator logged in at this station: probes for this code are answered.
    void SetOperatorCode(const QString& code) { m_operatorCode = code; }
    QString OperatorCode() const { return m_operatorCode; }

    // Resets the reply and the refusal, claims the code while the login waits (a station
    // probing the same code at the same moment is answered, so both refuse) and sends the
    // question. A sending error is ignored; the wait then simply hears nothing.
    void StartLoginProbe(const QString& code);
    // Drops the claim of the last probe.
    void EndLoginProbe();
    // Whether another station answered that it uses the code of the current probe.
    bool LoginProbeRefused() const { return m_loginRefused; }
    // The data of the last login probe received from another station followed by "|".
    QString LoginProbeReply() const { return m_loginProbeReply; }
    void ResetLoginProbeReply();

signals:
    void TagsChanged(const QString& codes);
    void TagsInCheckout(const QString& codes);
    // Any login probe of another station, question ("X") or answer ("X|").
    void LoginProbeReceived(const QString& data);
    // Another station uses the code this station is probing.
    void LoginRefused(const QString& code);
    // The back office restored the site.
    void SiteRestored();

private:
    void readPending();
    void handle(const StationMessage& message);
    void handleLoginProbe(const QString& data);
    bool answersFor(const QString& code) const;
    bool send(const QString& command, const QString& data);

    QString m_localIp;
    QString m_netAddress;
    QHostAddress m_sendHost;
    StationEndpoints m_endpoints;
    QUdpSocket m_sender;
    QUdpSocket m_listener;
    QString m_error;

    QString m_operatorCode;
    QString m_probeCode;  // claimed while a login waits
    QString m_loginProbeReply;
    bool m_loginRefused = false;
};
