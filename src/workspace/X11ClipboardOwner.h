#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

struct xcb_connection_t;

namespace vantrel {

// Offers encoded image bytes ("image/png") as the X11 CLIPBOARD from a connection and a thread
// of its own, so a program pasting them never waits on the window's thread, and gets them as
// fast as from xclip. QtDesktopServices uses it when Qt runs on xcb.
//
// Guarantees: offer() returns once CLIPBOARD is ours (or refused), without copying the bytes.
// Requests for TARGETS, TIMESTAMP, MULTIPLE and image/png are answered, the bytes whole when
// they fit one request, else incrementally (INCR), each reader's transfer on its own; any other
// target is refused. A transfer whose reader goes away, or stops reading for idleTimeout, ends.
// When another client takes CLIPBOARD the bytes are given up. Destruction hands the bytes to a
// running clipboard manager (waiting at most managerWait), then joins the thread and closes
// the connection.
class X11ClipboardOwner {
public:
    struct Options {
        // Bytes per incremental chunk; never more than the server's largest request. With 1 MB,
        // as xclip sends, readers took as long as from xclip; 256 KB or 4 MB took 1.2 to 1.5
        // times as long, 16 MB (Qt's) nearly twice.
        qsizetype chunkBytes = qsizetype(1) << 20;
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds managerWait{5000};
        // How long offer() waits for the server to grant ownership.
        std::chrono::milliseconds offerWait{2000};
    };

    // Connects to the X display named `displayName` (as DISPLAY names it).
    explicit X11ClipboardOwner(const QByteArray &displayName);
    X11ClipboardOwner(const QByteArray &displayName, Options options);
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner &) = delete;
    X11ClipboardOwner &operator=(const X11ClipboardOwner &) = delete;

    // False when the display could not be opened: nothing can be offered then.
    bool isConnected() const { return m_thread.joinable(); }
    // Whether `other` is a connection to the same X server as this owner's: a window of ours is
    // looked up through it.
    bool sharesServerWith(xcb_connection_t *other) const;
    // Takes CLIPBOARD and serves `png` until another client takes it or a later offer replaces
    // it. False when the server did not grant ownership.
    bool offer(const QByteArray &png);
    bool ownsClipboard() const { return m_owned.load(); }
    // Incremental transfers in progress.
    int activeTransfers() const { return m_transferCount.load(); }

private:
    struct Atoms;
    // One reader's incremental transfer; it keeps its own reference to the bytes, so a later
    // offer or a lost ownership does not cut it short.
    struct Transfer {
        quint32 requestor = 0;
        quint32 property = 0;
        quint32 type = 0;
        QByteArray bytes;
        qsizetype sent = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };
    using TransferKey = std::pair<quint32, quint32>; // requestor window, property

    void wake();
    void run();
    void handleEvent(const void *event);
    void takeCommands();
    void answerRequest(const void *request);
    bool serveTarget(quint32 requestor, quint32 target, quint32 property);
    bool serveMultiple(quint32 requestor, quint32 property);
    void sendNextChunk(std::map<TransferKey, Transfer>::iterator it);
    void endTransfersOf(quint32 window);
    void endTransfer(std::map<TransferKey, Transfer>::iterator it);
    void expireTransfers();
    int pollTimeoutMs() const;
    void takeOwnership(quint32 time);
    void askManagerToSave();

    Options m_options;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_window = 0;
    QByteArray m_identity;
    std::unique_ptr<Atoms> m_atoms;
    qsizetype m_maxPropertyBytes = 0;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;

    // Shared with callers, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_answered;
    QByteArray m_offered;
    quint64 m_offerSerial = 0;
    quint64 m_answeredSerial = 0;
    bool m_lastOfferOwned = false;
    bool m_stopRequested = false;
    bool m_threadEnded = false;
    std::atomic<bool> m_owned{false};
    std::atomic<int> m_transferCount{0};

    // The serving thread's own.
    QByteArray m_bytes;
    QByteArray m_pendingBytes;
    quint64 m_pendingSerial = 0;
    bool m_stampPending = false;
    quint32 m_ownedSince = 0;
    quint32 m_lastTime = 0;
    std::map<TransferKey, Transfer> m_transfers;
    bool m_stopping = false;
    bool m_waitingForManager = false;
    std::chrono::steady_clock::time_point m_managerDeadline;

    std::thread m_thread;
};

} // namespace vantrel
