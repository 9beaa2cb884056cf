/*
 * Relays TCP between loopback clients and an upstream server on one background thread, so a test
 * can stall replies, refuse clients, cut a link after a marked statement, or drop client sides
 * while their server sides stay open. The constructor binds the listener and starts run(). run()
 * accepts clients, opens one upstream connection per client as a Link, and relays data in 50 ms
 * poll passes. Test-thread calls only set atomics or mutex-guarded fields, which run() reads on
 * its next pass. The destructor stops the thread before closing any descriptor.
 */
#include "support/stallproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Loops because send() may take fewer bytes than asked. MSG_NOSIGNAL turns a peer that has gone
// into a failed send instead of a SIGPIPE, so the caller can close the link.
bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// The server's greeting (protocol 10): header, protocol byte, version text and its NUL, thread id, first
// part of the scramble, a filler byte, then the lower two bytes of the capability flags. CLIENT_SSL is 0x0800.
void clearTlsCapability(char* packet, ssize_t size) {
    if (size < 5 || packet[4] != 10) return;
    const char* versionEnd = static_cast<const char*>(std::memchr(packet + 5, 0, static_cast<size_t>(size - 5)));
    if (!versionEnd) return;
    // The capability bytes start after the NUL, 4 bytes of thread id, 8 bytes of scramble and the
    // filler. With the NUL at index 10, capabilities = 10+1+4+8+1 = 24. The flags are
    // little-endian, so 0x0800 is bit 0x08 of byte 25.
    const ssize_t capabilities = (versionEnd - packet) + 1 + 4 + 8 + 1;
    if (capabilities + 2 > size) return;
    packet[capabilities + 1] = static_cast<char>(packet[capabilities + 1] & ~0x08);
}

}  // namespace

StallProxy::StallProxy(const QString& upstreamHost, int upstreamPort, bool hideTls)
    : upstreamHost_(upstreamHost), upstreamPort_(upstreamPort), hideTls_(hideTls) {
    // The port is left 0, so the kernel picks a free port and getsockname() reads it back. Any
    // failure leaves listenFd_ at -1 with no thread started, so isListening() is false and port()
    // is 0.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

// run() checks stop_ at least every 50 ms through its poll time-out. Descriptors are closed only
// after join, so the thread never uses a closed or reused descriptor.
StallProxy::~StallProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (Link& link : links_) closeLink(link);
    for (int fd : keptServers_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
}

// Returns a copy taken under the lock, since run() appends to it concurrently.
QByteArray StallProxy::sentWhileStalled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentWhileStalled_;
}

void StallProxy::cutAfter(const QByteArray& marker, bool refuseAfterCut, bool serverNotices) {
    std::lock_guard<std::mutex> lock(mutex_);
    marker_ = marker;
    refuseAfterCut_ = refuseAfterCut;
    cutSilently_ = !serverNotices;
    // Resets cut_ so that hasCut() reports only this marker. The marker is cleared by run() after
    // its first match, so one cutAfter() marks a single link.
    cut_ = false;
}

void StallProxy::dropClients() {
    // The counter returns the new value; run() records it in dropsDone_ once it has dropped every
    // link open at that pass. The wait ends early if the proxy is stopping.
    const unsigned asked = ++dropsAsked_;
    // The proxy's thread drops them between two polls (every 50 ms at the latest).
    while (dropsDone_ < asked && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int StallProxy::keptServerSides() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(keptServers_.size());
}

void StallProxy::closeLink(Link& link) {
    if (link.client >= 0) ::close(link.client);
    if (link.server >= 0) ::close(link.server);
    // Setting both to -1 lets a second closeLink() do nothing and marks the link for removal by
    // the erase_if at the end of run()'s pass.
    link.client = link.server = -1;
}

void StallProxy::dropClient(Link& link) {
    if (link.server >= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Locked because keptServerSides() reads the list from the test thread.
        keptServers_.push_back(link.server);
    }
    // The server descriptor now belongs to keptServers_, so closeLink() closes only the client
    // side.
    link.server = -1;
    closeLink(link);
}

bool StallProxy::forwardFromServer(Link& link) {
    char buffer[16384];
    const ssize_t n = ::recv(link.server, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    // Only the first chunk received from the server is treated as the greeting and checked for the
    // TLS bit.
    if (!link.greeted) {
        link.greeted = true;
        if (hideTls_) clearTlsCapability(buffer, n);
    }
    return sendAll(link.client, buffer, n);
}

void StallProxy::run() {
    while (!stop_) {
        // Drop requests are served at the top of a pass, before fds is built, so fds never refers
        // to a dropped link.
        if (const unsigned asked = dropsAsked_; dropsDone_ < asked) {
            for (Link& link : links_) dropClient(link);
            links_.clear();
            dropsDone_ = asked;
        }
        // Layout: index 0 is the listener, then one client and one server entry per link, in
        // links_ order.
        std::vector<pollfd> fds;
        fds.push_back({listenFd_, POLLIN, 0});
        for (const Link& link : links_) {
            fds.push_back({link.client, POLLIN, 0});
            // While stalled the server's answers stay unread, as if it had stopped sending them.
            fds.push_back({link.server, static_cast<short>(stalled_ ? 0 : POLLIN), 0});
        }
        // While refusing, every link is closed on each pass, so refuse() cuts open links within
        // one pass.
        if (refusing_) {
            for (Link& link : links_) closeLink(link);
            links_.clear();
        }
        // A time-out or error skips the rest of the pass, so stop_ and drop requests are checked
        // again.
        if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (refusing_) {
            // A client knocking now is turned away before it hears a greeting.
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) ::close(client);
            }
            continue;
        }

        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in addr{};
                addr.sin_family = AF_INET;
                addr.sin_port = htons(static_cast<uint16_t>(upstreamPort_));
                ::inet_pton(AF_INET, upstreamHost_.toLatin1().constData(), &addr.sin_addr);
                // The upstream connect is blocking. If it fails, the client is closed at once and
                // sees its connection end.
                if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                    links_.push_back({client, server, false});
                } else {
                    ::close(client);
                    if (server >= 0) ::close(server);
                }
            }
        }
        // Links accepted in this pass have no entry in fds yet.
        const size_t polled = (fds.size() - 1) / 2;
        for (size_t i = 0; i < polled; ++i) {
            Link& link = links_[i];
            if (link.client < 0) continue;
            const pollfd& fromClient = fds[1 + 2 * i];
            const pollfd& fromServer = fds[2 + 2 * i];
            bool open = true;
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[16384];
                const ssize_t n = ::recv(link.client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    open = false;
                } else if (stalled_) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    sentWhileStalled_.append(buffer, n);
                } else {
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        // fromRawData wraps the buffer without copying. The marker is found only
                        // if it lies within one received chunk.
                        if (!marker_.isEmpty() && QByteArray::fromRawData(buffer, n).contains(marker_)) {
                            link.cutOnAnswer = true;
                            marker_.clear();
                        }
                    }
                    open = sendAll(link.server, buffer, n);
                }
            }
            // The server side is read only while the client side is still open and nothing is
            // stalled.
            if (open && !stalled_ && (fromServer.revents & (POLLIN | POLLHUP | POLLERR))) {
                if (link.cutOnAnswer) {
                    // The server has answered the marked statement: the answer is dropped with the link.
                    char answer[16384];
                    (void)::recv(link.server, answer, sizeof answer, 0);
                    open = false;
                    if (cutSilently_) dropClient(link);
                    // refusing_ is set before cut_. Both are sequentially consistent atomics, so a
                    // test that sees hasCut() true also sees the proxy refusing.
                    if (refuseAfterCut_) refusing_ = true;
                    cut_ = true;
                } else {
                    open = forwardFromServer(link);
                }
            }
            if (!open) closeLink(link);
        }
        // Removal waits until after the loop so that link i keeps matching fds[1 + 2*i] throughout
        // the pass.
        std::erase_if(links_, [](const Link& link) { return link.client < 0; });
    }
}
