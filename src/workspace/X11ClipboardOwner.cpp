/*
 * Owns the X11 CLIPBOARD selection for a PNG image, on its own server connection and its own
 * thread. Callers leave an offer or a stop request under m_mutex and wake the thread through a
 * pipe; run() then handles X events, takes those commands and sleeps in poll(). An offer goes from
 * offer() to takeCommands(), which asks for a server timestamp, and on to takeOwnership(), which
 * claims the selection and answers the waiting caller. Readers are then served by answerRequest(),
 * with large images sent in chunks as the reader deletes each one. The destructor joins the thread
 * before it releases the connection and the pipe.
 */
#include "workspace/X11ClipboardOwner.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;

// A MULTIPLE request names at most this many target/property pairs; a longer list is refused
// rather than served in part.
constexpr uint32_t kMaxMultiplePairs = 64;

// xcb allocates its replies with malloc, so they must be released with free() and not with delete.
template <typename Reply> struct FreeReply {
    void operator()(Reply *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

} // namespace

// Filled in by the constructor before the thread starts and only read afterwards. XCB_NONE marks
// an atom whose reply failed; the thread does not start without `clipboard` and `png`.
struct X11ClipboardOwner::Atoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t timestamp = XCB_NONE;
    xcb_atom_t multiple = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t png = XCB_NONE;
    xcb_atom_t clipboardManager = XCB_NONE;
    xcb_atom_t saveTargets = XCB_NONE;
    // Properties on our own window: the zero-length append that yields a server timestamp,
    // and the clipboard manager's answer.
    xcb_atom_t stamp = XCB_NONE;
    xcb_atom_t save = XCB_NONE;
};

X11ClipboardOwner::X11ClipboardOwner(const QByteArray &displayName)
    : X11ClipboardOwner(displayName, Options())
{
}

X11ClipboardOwner::X11ClipboardOwner(const QByteArray &displayName, Options options)
    : m_options(options)
    , m_atoms(std::make_unique<Atoms>())
{
    int screenNumber = 0;
    xcb_connection_t *connection =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect() returns an object even on failure, and that object must be released too.
    // Returning here leaves m_connection unset, and the destructor checks for that.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name selects the screen: ":0.1" gives screen number 1, so the iterator advances
    // once.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    int wake[2];
    // The pipe is only made when a screen was found, so this exit has no descriptors to close.
    // Non-blocking ends matter: wake() must not stall on a full pipe, and the drain loop in run()
    // stops when a read finds nothing.
    if (screens.rem <= 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];

    m_window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // An input-only window that is never mapped. It selects property changes because
    // takeCommands() gets its timestamp from such an event.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // A name no other window has, by which sharesServerWith() finds this window.
    m_identity = QByteArrayLiteral("Vantrel clipboard ") +
                 QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                 QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(m_identity.size()), m_identity.constData());

    const std::pair<xcb_atom_t *, const char *> names[] = {
        {&m_atoms->clipboard, "CLIPBOARD"},
        {&m_atoms->targets, "TARGETS"},
        {&m_atoms->timestamp, "TIMESTAMP"},
        {&m_atoms->multiple, "MULTIPLE"},
        {&m_atoms->incr, "INCR"},
        {&m_atoms->png, "image/png"},
        {&m_atoms->clipboardManager, "CLIPBOARD_MANAGER"},
        {&m_atoms->saveTargets, "SAVE_TARGETS"},
        {&m_atoms->stamp, "_VANTREL_CLIPBOARD_STAMP"},
        {&m_atoms->save, "_VANTREL_CLIPBOARD_SAVE"},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // All the requests go out before the first reply is awaited, so the ten names cost about one
    // round trip instead of ten.
    for (const auto &[atom, name] : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name));
    // The replies also mean the window and its name exist on the server.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        *names[i].first = reply ? reply->atom : XCB_NONE;
    }
    // The largest request, in bytes, less a ChangeProperty's own header (with BIG-REQUESTS).
    m_maxPropertyBytes = qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 32;
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max with 4096.
    m_options.chunkBytes =
        std::clamp<qsizetype>(m_options.chunkBytes, 4096, std::max<qsizetype>(m_maxPropertyBytes, 4096));
    if (xcb_connection_has_error(connection) || m_atoms->clipboard == XCB_NONE || m_atoms->png == XCB_NONE)
        return;
    // Started last, because run() reads the atoms, the window and the limits set above without a
    // lock.
    m_thread = std::thread([this] { run(); });
}

// The thread uses the connection and the pipe until it ends, so the join comes first. It can take
// up to managerWait when a clipboard manager is asked to save the image.
X11ClipboardOwner::~X11ClipboardOwner()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopRequested = true;
        }
        wake();
        m_thread.join();
    }
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_wakeRead >= 0) {
        close(m_wakeRead);
        close(m_wakeWrite);
    }
}

// Window ids are only unique within one server, so the id alone proves nothing; the random name
// read back through `other` decides. Only the caller's connection is used for the query, not the
// thread's.
bool X11ClipboardOwner::sharesServerWith(xcb_connection_t *other) const
{
    if (!other || !m_connection || xcb_connection_has_error(other))
        return false;
    // The length is in units of four bytes, rounded up: a name of 50 bytes asks for 53 / 4 = 13
    // units, or 52 bytes.
    const uint32_t length = uint32_t(m_identity.size() + 3) / 4;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(other, 0, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, length);
    // If the other server has no such window, there is an error and no reply. The error is the
    // caller's to free, and free() accepts null.
    xcb_generic_error_t *error = nullptr;
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(other, cookie, &error));
    std::free(error);
    if (!reply || reply->format != 8)
        return false;
    const QByteArray name(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    return name == m_identity;
}

// Blocks until the thread has claimed the selection, has ended, or offerWait has passed. False
// after a timeout does not withdraw the offer: the thread may still claim it later.
bool X11ClipboardOwner::offer(const QByteArray &png)
{
    if (!isConnected() || png.isEmpty())
        return false;
    quint64 serial = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_threadEnded)
            return false;
        m_offered = png;
        // Serials let a later offer answer an earlier one: if 4 and 5 arrive before the thread
        // looks, it takes 5 and both callers are released by it.
        serial = ++m_offerSerial;
    }
    wake();
    std::unique_lock lock(m_mutex);
    const bool answered =
        m_answered.wait_for(lock, m_options.offerWait, [&] { return m_answeredSerial >= serial || m_threadEnded; });
    // The wait also ends when the thread does, so the serial is tested again before the result is
    // believed.
    return answered && m_answeredSerial >= serial && m_lastOfferOwned;
}

// The byte's value means nothing; it only ends poll(). Callers change the shared state before
// calling, so the thread finds it once awake.
void X11ClipboardOwner::wake()
{
    const char byte = 1;
    // A full pipe already wakes the thread.
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &byte, 1);
}

void X11ClipboardOwner::run()
{
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handleEvent(event);
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection))
            break;
        takeCommands();
        expireTransfers();
        // When stopping, the loop goes on serving readers while the clipboard manager fetches its
        // copy, but not past the deadline.
        if (m_stopping && (!m_waitingForManager || Clock::now() >= m_managerDeadline))
            break;
        // Requests sit in xcb's buffer until flushed; sleeping without this would leave readers
        // waiting for answers that were never sent.
        xcb_flush(m_connection);
        // Work done above may have read events off the socket while waiting for a reply.
        if (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
            handleEvent(event);
            std::free(event);
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        // The pipe is emptied before the loop returns to takeCommands(), so a wake arriving after
        // the drain ends the next poll() at once.
        if (poll(fds, 2, pollTimeoutMs()) > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }
    }
    m_owned = false;
    m_transfers.clear();
    m_transferCount = 0;
    std::lock_guard lock(m_mutex);
    // Set under the lock, so an offer() either sees it before waiting or is released by the
    // notification.
    m_threadEnded = true;
    m_answered.notify_all();
}

// Moves an offer from the shared members to those the thread works with. An offer that arrives
// while a timestamp is awaited only replaces the pending bytes, and the one event claims the
// newest.
void X11ClipboardOwner::takeCommands()
{
    bool stop = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_offerSerial > m_pendingSerial) {
            m_pendingBytes = std::exchange(m_offered, QByteArray());
            m_pendingSerial = m_offerSerial;
            // Ownership needs a server timestamp: a zero-length append to our own window's
            // property brings one back in its PropertyNotify.
            if (!m_stampPending) {
                m_stampPending = true;
                xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, m_atoms->stamp, XCB_ATOM_INTEGER, 32,
                                    0, nullptr);
            }
        }
        // True only for the first look after the request, so the manager is asked once. The asking
        // happens outside the lock because it waits for a server reply, which would hold up
        // offer().
        stop = m_stopRequested && !m_stopping;
    }
    if (stop) {
        m_stopping = true;
        askManagerToSave();
    }
}

void X11ClipboardOwner::handleEvent(const void *event)
{
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    // The top bit marks events sent by another client. Selection owners answer that way, so a
    // SelectionNotify arrives as 159 and must become 31 to match.
    switch (generic->response_type & 0x7f) {
    case 0: {
        // An error from a request of ours; a reader's window that went away ends its transfers.
        const auto *error = static_cast<const xcb_generic_error_t *>(event);
        if (error->error_code == XCB_WINDOW)
            endTransfersOf(error->resource_id);
        break;
    }
    case XCB_SELECTION_REQUEST:
        answerRequest(event);
        break;
    case XCB_SELECTION_CLEAR: {
        const auto *clear = static_cast<const xcb_selection_clear_event_t *>(event);
        // A clear older than the present ownership belongs to an earlier one: with ownership since
        // 5000, a clear at 4800 is ignored.
        if (clear->selection == m_atoms->clipboard && clear->owner == m_window && clear->time >= m_ownedSince) {
            m_owned = false;
            m_bytes.clear();
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(event);
        // Kept for askManagerToSave(), whose request needs a server time.
        m_lastTime = change->time;
        if (change->window == m_window) {
            if (change->atom == m_atoms->stamp && m_stampPending)
                takeOwnership(change->time);
        } else if (change->state == XCB_PROPERTY_DELETE) {
            // Only deletions move a transfer on; the events caused by writing our own chunks
            // report a new value and are passed over. The key holds window and property, so
            // several transfers to one window advance separately.
            const auto it = m_transfers.find({change->window, change->atom});
            if (it != m_transfers.end())
                sendNextChunk(it);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        endTransfersOf(static_cast<const xcb_destroy_notify_event_t *>(event)->window);
        break;
    case XCB_SELECTION_NOTIFY: {
        const auto *notify = static_cast<const xcb_selection_notify_event_t *>(event);
        // The property is not looked at: a refusal by the manager ends the wait just as success
        // does.
        if (notify->requestor == m_window && notify->selection == m_atoms->clipboardManager)
            m_waitingForManager = false;
        break;
    }
    default:
        break;
    }
}

// Claiming a selection has no reply, and the server ignores a claim whose time is older than the
// current owner's. The owner is therefore read back, and the pending bytes are kept only if it is
// our window.
void X11ClipboardOwner::takeOwnership(uint32_t time)
{
    m_stampPending = false;
    xcb_set_selection_owner(m_connection, m_window, m_atoms->clipboard, time);
    ReplyPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboard), nullptr));
    const bool owned = reply && reply->owner == m_window;
    m_bytes = owned ? std::exchange(m_pendingBytes, QByteArray()) : QByteArray();
    m_pendingBytes.clear();
    if (owned)
        m_ownedSince = time;
    m_owned = owned;
    // Serial and result change under one lock, so offer() cannot pair a new serial with an old
    // result.
    std::lock_guard lock(m_mutex);
    m_answeredSerial = m_pendingSerial;
    m_lastOfferOwned = owned;
    m_answered.notify_all();
}

void X11ClipboardOwner::answerRequest(const void *event)
{
    const auto *request = static_cast<const xcb_selection_request_event_t *>(event);
    // Obsolete clients name no property: the target is the property then.
    const xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
    bool served = false;
    if (request->selection == m_atoms->clipboard && request->owner == m_window && m_owned && !m_bytes.isEmpty() &&
        request->requestor != m_window) {
        // A MULTIPLE request keeps its list of pairs in the property, so the fallback to the
        // target cannot stand in for a missing one.
        if (request->target == m_atoms->multiple)
            served = request->property != XCB_NONE && serveMultiple(request->requestor, request->property);
        else
            served = serveTarget(request->requestor, request->target, property);
    }
    xcb_selection_notify_event_t notify{};
    // Sent for refusals too, with a property of None, so the reader is not left waiting. It
    // follows the property write, because the reader fetches the data on receiving it.
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = served ? property : xcb_atom_t(XCB_NONE);
    // SendEvent always carries 32 bytes.
    char wire[32] = {};
    static_assert(sizeof notify <= sizeof wire);
    std::memcpy(wire, &notify, sizeof notify);
    xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, wire);
}

// Returns true once the property holds an answer, or the start of a chunked one; false means
// nothing was written and the caller must report a refusal.
bool X11ClipboardOwner::serveTarget(uint32_t requestor, uint32_t target, uint32_t property)
{
    if (target == m_atoms->targets) {
        const xcb_atom_t targets[] = {m_atoms->targets, m_atoms->timestamp, m_atoms->multiple, m_atoms->png};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            uint32_t(std::size(targets)), targets);
        return true;
    }
    if (target == m_atoms->timestamp) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &m_ownedSince);
        return true;
    }
    if (target != m_atoms->png)
        return false;
    // With a limit of 262108 bytes, an image of 200000 goes out in one write and one of 300000 in
    // chunks.
    if (m_bytes.size() <= m_maxPropertyBytes) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_atoms->png, 8,
                            uint32_t(m_bytes.size()), m_bytes.constData());
        return true;
    }
    // Too large for one request: the reader deletes each chunk to ask for the next. A new
    // request for the same property replaces an unfinished one.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selected before the INCR property is written, so that the reader's deletion of it cannot be
    // missed. The structure events report the window's destruction. Event masks are kept per
    // client, so the reader's own selection is unaffected.
    xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &events);
    // Under INCR this number is a lower bound on the size, so capping it at 32 bits is allowed.
    const uint32_t size = uint32_t(std::min<qsizetype>(m_bytes.size(), std::numeric_limits<uint32_t>::max()));
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_atoms->incr, 32, 1, &size);
    // Nothing is sent yet: the first chunk goes out when the reader deletes the INCR property.
    m_transfers[{requestor, property}] = Transfer{requestor, property, m_atoms->png, m_bytes, 0, Clock::now()};
    m_transferCount = int(m_transfers.size());
    return true;
}

bool X11ClipboardOwner::serveMultiple(uint32_t requestor, uint32_t property)
{
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxMultiplePairs * 2),
        nullptr));
    // Bytes left over mean more than 64 pairs, and the whole request is refused.
    if (!reply || reply->format != 32 || reply->bytes_after != 0)
        return false;
    const auto *value = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // Rounds down to whole pairs: 20 bytes are 5 atoms, of which 4 are used.
    const int count = xcb_get_property_value_length(reply.get()) / 4 / 2 * 2;
    if (count == 0)
        return false;
    std::vector<xcb_atom_t> pairs(value, value + count);
    bool refused = false;
    for (int i = 0; i < count; i += 2) {
        const xcb_atom_t target = pairs[std::size_t(i)];
        xcb_atom_t &pairProperty = pairs[std::size_t(i) + 1];
        // Refusing a MULTIPLE inside a MULTIPLE keeps the handling one level deep.
        if (target == m_atoms->multiple || pairProperty == XCB_NONE || !serveTarget(requestor, target, pairProperty)) {
            pairProperty = XCB_NONE;
            refused = true;
        }
    }
    // The pairs refused are marked by a property of None, in the list the reader gave.
    if (refused)
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, reply->type, 32,
                            uint32_t(pairs.size()), pairs.data());
    // Also true when single pairs, or all of them, were refused, since the rewritten list tells
    // the reader which.
    return true;
}

// Called once for each deletion by the reader. With chunks of 65536, an image of 300000 bytes
// takes four full chunks, one of 37856 and the empty one.
void X11ClipboardOwner::sendNextChunk(std::map<TransferKey, Transfer>::iterator it)
{
    Transfer &transfer = it->second;
    const qsizetype length = std::min(transfer.bytes.size() - transfer.sent, m_options.chunkBytes);
    // After the last chunk, an empty one ends the transfer.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                        uint32_t(length), transfer.bytes.constData() + transfer.sent);
    if (length == 0) {
        // Erases the entry that `transfer` refers to, so nothing may use it afterwards.
        endTransfer(it);
        return;
    }
    transfer.sent += length;
    transfer.lastActivity = Clock::now();
}

void X11ClipboardOwner::endTransfer(std::map<TransferKey, Transfer>::iterator it)
{
    // Copied first, because the key goes away with the erased entry.
    const uint32_t window = it->first.first;
    m_transfers.erase(it);
    m_transferCount = int(m_transfers.size());
    // Stop hearing about the reader's window once nothing more is sent to it.
    const auto next = m_transfers.lower_bound({window, 0});
    if (next == m_transfers.end() || next->first.first != window) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
    }
}

// Leaves the event mask alone, unlike endTransfer(): the window is gone, and a request naming it
// would only bring back another error.
void X11ClipboardOwner::endTransfersOf(uint32_t window)
{
    auto it = m_transfers.lower_bound({window, 0});
    while (it != m_transfers.end() && it->first.first == window)
        it = m_transfers.erase(it);
    m_transferCount = int(m_transfers.size());
}

void X11ClipboardOwner::expireTransfers()
{
    const Clock::time_point now = Clock::now();
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        // Steps on before the entry is erased; erasing from a map leaves iterators to other
        // entries valid.
        const auto current = it++;
        if (now - current->second.lastActivity >= m_options.idleTimeout)
            endTransfer(current);
    }
}

// Gives the time to the nearest deadline, or -1 to sleep until an event or a wake.
int X11ClipboardOwner::pollTimeoutMs() const
{
    std::optional<Clock::time_point> deadline;
    for (const auto &[key, transfer] : m_transfers) {
        const Clock::time_point end = transfer.lastActivity + m_options.idleTimeout;
        deadline = deadline ? std::min(*deadline, end) : end;
    }
    if (m_waitingForManager)
        deadline = deadline ? std::min(*deadline, m_managerDeadline) : m_managerDeadline;
    if (!deadline)
        return -1;
    // Rounded up so that poll() does not return just short of the deadline and spin: 0.4 ms
    // becomes 1, not 0. A deadline already past gives 0, and the cap of a minute only costs an
    // extra pass of the loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60'000));
}

void X11ClipboardOwner::askManagerToSave()
{
    // As Qt does on quit: a running clipboard manager is asked to keep a copy of our targets
    // (an absent property means all of them), and is served until it says it has them.
    if (!m_owned || m_bytes.isEmpty() || m_atoms->clipboardManager == XCB_NONE)
        return;
    ReplyPtr<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboardManager), nullptr));
    if (!reply || reply->owner == XCB_NONE)
        return;
    xcb_delete_property(m_connection, m_window, m_atoms->save);
    xcb_convert_selection(m_connection, m_window, m_atoms->clipboardManager, m_atoms->saveTargets, m_atoms->save,
                          m_lastTime);
    m_waitingForManager = true;
    // Bounds how long a manager that never answers can hold up the destructor.
    m_managerDeadline = Clock::now() + m_options.managerWait;
}

} // namespace vantrel
