#pragma once
// A TCP proxy on 127.0.0.1 in front of the test server, for what a server that stops answering does to a
// client. Never stop the shared test server itself: other tests use it at the same time.
//
// Until stall() it forwards both ways. From stall() on it forwards nothing: what the server sends stays
// unread, what a client sends is kept (sentWhileStalled) so a test can see what the client asked of the hung
// server. With hideTls it tells clients that the server offers no TLS (the capability bit of the server's
// greeting cleared), as a server without TLS would.
//
// For a server that goes away: refuse() cuts every link and turns new clients away (as a stopped server would),
// admit() lets them in again. cutAfter(marker) forwards the next client packet that holds the marker (say
// "COMMIT"), lets the server answer it and then cuts the link instead of passing the answer on: the statement
// was carried out, but the client sees its connection lost (use hideTls, or the marker is encrypted). With
// refuseAfterCut the proxy turns new clients away from that moment on (as a server that is restarting would), so
// that the client's one reconnect fails too; admit() lets them in again.
//
// For a link that breaks without the server noticing (a network drop between the two): dropClients() cuts the
// client side of every link open now and keeps its server side open, silent, until the proxy ends, so that the
// server keeps those sessions and what they hold (named locks, row locks, an open transaction); links made
// afterwards are forwarded as before. cutAfter(marker, refuseAfterCut, /*serverNotices=*/false) does the same to
// the link of the marked statement once the server has answered it.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class StallProxy {
public:
    StallProxy(const QString& upstreamHost, int upstreamPort, bool hideTls = false);
    ~StallProxy();
    StallProxy(const StallProxy&) = delete;
    StallProxy& operator=(const StallProxy&) = delete;

    bool isListening() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    void stall() { stalled_ = true; }
    QByteArray sentWhileStalled() const;
    void refuse() { refusing_ = true; }
    void admit() { refusing_ = false; }
    void cutAfter(const QByteArray& marker, bool refuseAfterCut = false, bool serverNotices = true);
    // Whether a cutAfter() has cut its link.
    bool hasCut() const { return cut_; }
    // Returns once the client sides are closed.
    void dropClients();
    // How many server sides are kept open after their client side was dropped.
    int keptServerSides() const;

private:
    struct Link {
        int client = -1;
        int server = -1;
        bool greeted = false;  // the server's greeting has passed
        bool cutOnAnswer = false;  // the client sent the marker: the server's next answer ends the link
    };
    void run();
    void closeLink(Link& link);
    // Closes the client side; the server side stays open, unread, until the proxy ends.
    void dropClient(Link& link);
    bool forwardFromServer(Link& link);

    QString upstreamHost_;
    int upstreamPort_;
    bool hideTls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> refuseAfterCut_{false};
    std::atomic<bool> cutSilently_{false};
    std::atomic<unsigned> dropsAsked_{0};
    std::atomic<unsigned> dropsDone_{0};
    QByteArray marker_;  // guarded by mutex_
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QByteArray sentWhileStalled_;
    std::vector<Link> links_;
    std::vector<int> keptServers_;  // guarded by mutex_
    std::thread thread_;
};
