#include "support/CommitRelay.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t ProtocolThree = 196608;  // the startup message's code; every later message is typed

std::uint32_t bigEndian(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | std::uint32_t(u[3]);
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Passes on what came from `from` and waits to be read; false once from is closed.
bool passWaiting(int from, int to)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0 || !sendAll(to, buffer, size_t(got))) return false;
    }
}

// One client's link through the relay. The client's bytes are passed on a whole message at a
// time, so that a COMMIT is seen before it goes.
struct Link {
    int client = -1;
    int server = -1;
    std::string pending;     // the client's bytes of a message not yet whole
    bool typed = false;      // past the startup message
    bool dropAnswer = false; // the COMMIT went on: the server's answer is dropped and the link closed
    bool held = false;       // the link holds a COMMIT (at the start of pending) or its answer back
    size_t heldCommit = 0;   // the held COMMIT's length; 0 when its answer is held
    bool timed = false;      // held until passOn, not until released
    bool silent = false;     // held as a network that stopped answering: released, it comes back
    std::chrono::steady_clock::time_point passOn;

    void close()
    {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
        client = server = -1;
    }
    // The length of the first whole message in pending, 0 while it is not whole.
    size_t wholeMessage() const
    {
        const size_t header = typed ? 5 : 4;
        if (pending.size() < header) return 0;
        const size_t size = bigEndian(pending.data() + header - 4) + (typed ? 1 : 0);
        return pending.size() >= size ? size : 0;
    }
    bool isCommit(size_t size) const
    {
        if (!typed || pending[0] != 'Q') return false;
        std::string text = pending.substr(5, size - 5);
        while (!text.empty() && (text.back() == '\0' || text.back() == ' ' || text.back() == ';')) text.pop_back();
        for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        return text == "COMMIT";
    }
};
}  // namespace

CommitRelay::CommitRelay(int serverPort, std::chrono::seconds lifetime)
    : m_serverPort(serverPort), m_lifetime(lifetime)
{
    // Not handed down to a program started meanwhile (a server started again), which would
    // keep a link open that the relay closes.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listener >= 0) ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

CommitRelay::~CommitRelay()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
}

void CommitRelay::CutNextCommit(Cut how, bool staysDown)
{
    m_staysDown = staysDown;
    m_armed = int(how);
}

void CommitRelay::HoldNowAndThen(int nth, int holdMs)
{
    m_holdMs = holdMs;
    m_holdEvery = nth;
}

void CommitRelay::run()
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + m_lifetime;
    std::list<Link> links;
    char buffer[16384];
    int commitsSeen = 0;
    while (!m_stop && Clock::now() < end) {
        // The held links first: released, or passed on once their time is up.
        const bool release = m_release.exchange(false);
        const auto now = Clock::now();
        for (auto link = links.begin(); link != links.end();) {
            bool open = true;
            if (link->held && link->silent && release) {
                link->held = link->silent = false;
                --m_held;
                open = passWaiting(link->server, link->client) && sendAll(link->server, link->pending.data(), link->heldCommit);
                if (open) link->pending.erase(0, link->heldCommit);
                link->heldCommit = 0;
            } else if (link->held && (link->timed ? now >= link->passOn : release)) {
                link->held = false;
                --m_held;
                if (!link->timed) open = false;
                else if (link->heldCommit > 0) open = sendAll(link->server, link->pending.data(), link->heldCommit);
                if (open) link->pending.erase(0, link->heldCommit);
                link->heldCommit = 0;
            }
            if (open) {
                ++link;
            } else {
                link->close();
                link = links.erase(link);
            }
        }
        std::vector<pollfd> watched;
        std::vector<Link*> watchedLinks;
        if (m_listener >= 0) watched.push_back({m_listener, POLLIN, 0});
        for (Link& link : links) {
            if (link.held) continue;
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
            watchedLinks.push_back(&link);
        }
        if (::poll(watched.data(), nfds_t(watched.size()), 20) <= 0) continue;
        size_t at = 0;
        const bool accepting = m_listener >= 0 && (watched[at++].revents & POLLIN);
        for (Link* link : watchedLinks) {
            bool open = true;
            if (watched[at + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::recv(link->server, buffer, sizeof buffer, 0);
                open = got > 0 && !link->dropAnswer && sendAll(link->client, buffer, size_t(got));
            }
            if (open && (watched[at].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::recv(link->client, buffer, sizeof buffer, 0);
                open = got > 0;
                if (open) link->pending.append(buffer, size_t(got));
                for (size_t size; open && !link->held && (size = link->wholeMessage()) > 0;) {
                    int cut = -1;
                    if (link->isCommit(size)) {
                        cut = m_armed.exchange(-1);
                        const int every = m_holdEvery.load();
                        if (cut < 0 && every > 0 && ++commitsSeen % every == 0) {
                            link->held = link->timed = true;
                            link->heldCommit = size;
                            link->passOn = Clock::now() + std::chrono::milliseconds(m_holdMs.load());
                            ++m_held;
                            continue;
                        }
                    }
                    if (cut == int(Cut::BeforeCommit)) {
                        open = false;
                    } else if (cut == int(Cut::HoldCommit) || cut == int(Cut::Silent)) {
                        link->held = true;
                        link->silent = cut == int(Cut::Silent);
                        link->heldCommit = size;
                        ++m_held;
                    } else {
                        open = sendAll(link->server, link->pending.data(), size);
                        if (!link->typed && bigEndian(link->pending.data() + 4) == ProtocolThree) link->typed = true;
                        link->pending.erase(0, size);
                        if (cut == int(Cut::AnswerToCommit)) link->dropAnswer = true;
                        if (cut == int(Cut::HoldAnswer)) {
                            link->held = true;
                            ++m_held;
                        }
                    }
                    if (cut >= 0) {
                        ++m_cuts;
                        if (m_staysDown && m_listener >= 0) {
                            ::close(m_listener);
                            m_listener = -1;
                        }
                    }
                }
            }
            at += 2;
            if (!open) {
                if (link->held) --m_held;
                link->close();
            }
        }
        links.remove_if([](const Link& link) { return link.client < 0; });
        // After the links watched above, so that a new one is watched from the next round on.
        if (accepting && m_listener >= 0) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 && !m_refusing ? connectTo(m_serverPort) : -1;
            if (server >= 0) links.push_back({client, server});
            else if (client >= 0) ::close(client);
        }
    }
    for (Link& link : links) link.close();
}
