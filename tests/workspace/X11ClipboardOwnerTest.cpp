/*
 * Exercises the owner of the X11 clipboard from the outside, as other X programs would meet it.
 * The suite starts one private Xvfb through Child and shares its display; each test connects its
 * own owner, offers bytes and fetches them back with Reader, which speaks the selection protocol
 * over raw xcb, including transfers in chunks. The owner has to serve from another thread, since a
 * test blocks while reading. Waits for events and conditions have a deadline. Behaviour beside
 * Qt's own clipboard is checked in a child process running on the xcb platform.
 */
#include "workspace/X11ClipboardOwner.h"

#include "engine/PngEncoder.h"
#include "workspace/QtDesktopServices.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
// Long enough for a loaded machine; every wait ends as soon as its condition holds.
constexpr auto kPatience = 20s;

// A program the test starts, its standard output (and error, unless dropped) read through a
// pipe. Started by
// fork and exec rather than QProcess: ThreadSanitizer follows a fork, not the vfork-like clone
// Qt starts programs with, which leaves it seeing races in this process that are not there.
class Child {
public:
    bool start(const QString &program, const QStringList &arguments, const QStringList &extraEnvironment = {},
               bool keepErrors = true)
    {
        // These arrays own the bytes that argv and envp point into, so they are filled completely
        // before a pointer is taken and live until the fork.
        std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
        for (const QString &argument : arguments)
            argumentBytes.push_back(argument.toLocal8Bit());
        // The variables named here go first, as the first of a name is the one read.
        std::vector<QByteArray> environmentBytes;
        for (const QString &variable : extraEnvironment)
            environmentBytes.push_back(variable.toLocal8Bit());
        for (char **variable = environ; *variable; ++variable)
            environmentBytes.emplace_back(*variable);
        // Built before the fork: in a process with several threads, the child may only make
        // async-signal-safe calls until it execs, which rules out allocating there.
        std::vector<char *> argv;
        for (QByteArray &argument : argumentBytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (QByteArray &variable : environmentBytes)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        int output[2];
        // Close-on-exec keeps both pipe ends out of other programs started meanwhile; a stray copy
        // of the write end would hold back the end of output. The copies made by dup2() do not
        // carry the flag, so descriptors 1 and 2 survive the exec.
        if (pipe2(output, O_CLOEXEC) != 0)
            return false;
        const int errors = keepErrors ? output[1] : open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(output[1], 1);
            dup2(errors, 2);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when the exec failed. _exit() skips the exit handlers and buffered
            // output inherited from the test process, and finish() then reports 127.
            _exit(127);
        }
        // The parent must drop its write end, or read() would never see the output end.
        close(output[1]);
        if (!keepErrors && errors >= 0)
            close(errors);
        // Kept even when the fork failed, so that the destructor closes it.
        m_output = output[0];
        return m_pid > 0;
    }
    // Asks a child still running to end and then waits for it, so no zombie is left behind. After
    // finish() there is no process id left and only the pipe is closed.
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            finish();
        }
        if (m_output >= 0)
            close(m_output);
    }
    // Reads what the child writes until `enough` says so or the output ends.
    QByteArray read(const std::function<bool(const QByteArray &)> &enough = {})
    {
        // One deadline for the whole call, so a child that trickles output cannot extend it.
        const Clock::time_point end = Clock::now() + kPatience;
        while (!(enough && enough(m_read))) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd fd{m_output, POLLIN, 0};
            // Timeout, error and end of output all just leave the loop. The caller gets what has
            // arrived so far and has to judge whether it is enough.
            if (left <= 0 || poll(&fd, 1, int(left)) <= 0)
                break;
            char buffer[4096];
            const ssize_t length = ::read(m_output, buffer, sizeof buffer);
            if (length <= 0)
                break;
            m_read.append(buffer, length);
        }
        return m_read;
    }
    // The exit status once the child has ended; -1 when a signal ended it.
    int finish()
    {
        int status = 0;
        // Clearing the id first makes a second call return -1 and keeps the destructor from
        // signalling an id the system may have given to another process.
        const pid_t pid = std::exchange(m_pid, -1);
        if (pid <= 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_read;
};

// A private X server for the test, on a display number it picks itself. It stays up between
// tests: a server that resets when its last client leaves refuses connections meanwhile.
class Xvfb {
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // The server is told to write its display number to descriptor 1, which is the pipe. Its
        // errors are dropped so that a warning cannot mix with that number.
        if (program.isEmpty() ||
            !m_process.start(program,
                             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset")},
                             {}, false))
            return false;
        // The display number is the first line it writes.
        const QByteArray output = m_process.read([](const QByteArray &read) { return read.contains('\n'); });
        // Output of "99" and a newline gives the display ":99". If the server ended early or wrote
        // something else, the conversion fails and so does start().
        const QByteArray number = output.left(output.indexOf('\n')).trimmed();
        bool isNumber = false;
        number.toInt(&isNumber);
        m_display = ":" + number;
        return isNumber;
    }
    const QByteArray &display() const { return m_display; }

private:
    // Its destructor terminates the server, so this object has to outlive the clients that use the
    // display.
    Child m_process;
    QByteArray m_display;
};

// xcb hands out replies and events allocated with malloc, to be released with free(). A null reply
// is fine, as unique_ptr does not call its deleter for null.
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T *reply)
{
    return {reply, &std::free};
}

// The condition is tried before the clock is looked at, so one that already holds returns at once.
// It may be called many times and should have no side effects that matter.
bool eventually(const std::function<bool()> &condition)
{
    const Clock::time_point end = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Repeatable noise: the same size and seed give the same bytes, and a lost, doubled or swapped
// chunk would show. The top byte of the state is used because the low bits of such a generator
// repeat after short cycles. Seed 1 gives the state 1015568748, whose top byte is 60.
QByteArray pattern(qsizetype size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = seed;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// A plain X client that asks for CLIPBOARD the way other programs do, with its own window.
class Reader {
public:
    // What came back for one request. A refusal is an answer too, and is kept apart from no
    // answer, which read() reports as nullopt. For an incremental transfer the type is that of the
    // last property taken, not INCR.
    struct Answer {
        bool refused = false;
        bool incremental = false;
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes;
    };

    explicit Reader(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Without this mask the server would not report new property values, and an incremental
        // read would wait for its first chunk until the deadline.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    ~Reader() { disconnect(); }
    // Ends the connection, upon which the server destroys the window; a test uses this to make a
    // reader vanish. Clearing the pointer makes the destructor's second call harmless.
    void disconnect()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t window() const { return m_window; }

    xcb_atom_t atom(const char *name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. Each call is a round
        // trip, and its reply may bring events into xcb's queue along the way.
        auto reply = owned(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }

    // Asks for `target` into `property` and reads the answer whole, following INCR; with
    // `stopAfterChunks`, stops reading after that many chunks (nullopt: no answer at all).
    std::optional<Answer> read(xcb_atom_t target, xcb_atom_t property, int stopAfterChunks = -1)
    {
        xcb_convert_selection(m_connection, m_window, atom("CLIPBOARD"), target, property, XCB_CURRENT_TIME);
        // xcb buffers requests, so without the flush the server might not see this one before the
        // wait starts.
        xcb_flush(m_connection);
        // The top bit of the type marks events sent by another client, as this one is: 31 arrives
        // as 159, and the mask brings back 31. Events passed over here are thrown away, among them
        // the notice of the property written before the answer, which must not be taken for a
        // first chunk later.
        auto notify = waitFor(
            [&](const xcb_generic_event_t *event) { return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY; });
        if (!notify)
            return std::nullopt;
        Answer answer;
        // Taken from the answer and not from the argument, since the owner chooses the property
        // when none was named.
        const xcb_atom_t answered = reinterpret_cast<const xcb_selection_notify_event_t *>(notify.get())->property;
        if (answered == XCB_NONE) {
            answer.refused = true;
            return answer;
        }
        m_answeredProperty = answered;
        // Taking the property also deletes it. For an INCR answer that deletion is the signal for
        // the owner to send the first chunk.
        QByteArray value = take(answered, &answer.type);
        if (answer.type != atom("INCR")) {
            answer.bytes = value;
            return answer;
        }
        answer.incremental = true;
        for (int chunks = 0;; ++chunks) {
            // The default of -1 never matches. With 1, the first chunk is taken and the read then
            // stops, leaving the owner in the middle of its transfer.
            if (chunks == stopAfterChunks)
                return answer;
            // Deleting a property raises a notice as well, so the state is checked: only a new
            // value means that a chunk is ready.
            auto event = waitFor([&](const xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                return change->atom == answered && change->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return std::nullopt;
            const QByteArray chunk = take(answered, &answer.type);
            // An empty property marks the end of an incremental transfer. Taking it has already
            // deleted it, which completes the exchange.
            if (chunk.isEmpty())
                return answer;
            answer.bytes += chunk;
        }
    }
    xcb_atom_t answeredProperty() const { return m_answeredProperty; }

    // Reads and deletes a property of our window.
    QByteArray take(xcb_atom_t property, xcb_atom_t *type = nullptr, bool remove = true)
    {
        // The length is counted in units of four bytes, so UINT32_MAX / 4 asks for the whole value
        // at once. Reading and deleting are one request, so no new chunk can slip in between them.
        auto reply = owned(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, remove, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
            nullptr));
        if (!reply)
            return {};
        if (type)
            *type = reply->type;
        // Copied out, because the reply is freed on return.
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Returns the first event that fits, or null when time runs out or the connection breaks.
    // Events that do not fit are freed and lost, so a caller has to wait for things in the order
    // they arrive.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>
    waitFor(const std::function<bool(const xcb_generic_event_t *)> &wanted)
    {
        const Clock::time_point end = Clock::now() + kPatience;
        for (;;) {
            // The queue is emptied before sleeping: an earlier reply may have pulled events off
            // the socket already, and poll() would not wake for those.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if (wanted(event))
                    return owned(event);
                std::free(event);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(m_connection))
                return owned<xcb_generic_event_t>(nullptr);
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_answeredProperty = XCB_NONE;
};

class X11ClipboardOwnerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A server that fails to start leaves the pointer null, which SetUp() turns into a skip or
        // a failure for each test.
        s_server = new Xvfb;
        if (!s_server->start()) {
            delete s_server;
            s_server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (s_server)
            return;
        // CI installs Xvfb (scripts/install-deps.sh) and asks for these tests to run.
        if (qEnvironmentVariableIsSet("VANTREL_REQUIRE_XVFB"))
            FAIL() << "Xvfb could not be started, and VANTREL_REQUIRE_XVFB is set";
        GTEST_SKIP() << "Xvfb is not installed (or did not start): the X11 clipboard owner is not tested";
    }
    // Needs a running server; a test body is not reached without one, as a skip or failure in
    // SetUp() prevents it.
    static QByteArray display() { return s_server->display(); }

    static Xvfb *s_server;
};

Xvfb *X11ClipboardOwnerTest::s_server = nullptr;

TEST_F(X11ClipboardOwnerTest, BytesComeBackWholeSmallInOnePropertyLargeIncrementally)
{
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.isConnected());
    Reader reader(display());
    ASSERT_TRUE(reader.ok());
    const xcb_atom_t png = reader.atom("image/png");
    struct Case {
        qsizetype size;
        bool incremental;
    };
    // 40 MB is more than the largest request a server takes (16 MB with BIG-REQUESTS).
    for (const Case &c : {Case{1, false}, Case{300'000, false}, Case{40'000'000, true}}) {
        SCOPED_TRACE(c.size);
        const QByteArray bytes = pattern(c.size, uint32_t(c.size));
        // Each offer replaces the one before on the same owner, so the three sizes also show that
        // no bytes of an earlier offer come back.
        ASSERT_TRUE(owner.offer(bytes));
        const auto answer = reader.read(png, reader.atom("VANTREL_PASTE"));
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->refused);
        EXPECT_EQ(answer->incremental, c.incremental);
        EXPECT_EQ(answer->type, png);
        // Compared as a truth value, so that a failure prints a length and not 40 MB of bytes.
        EXPECT_TRUE(answer->bytes == bytes) << answer->bytes.size() << " bytes came back";
    }
    // The reader can be done slightly before the owner has counted its transfer as finished, hence
    // a wait and not a plain check.
    EXPECT_TRUE(eventually([&] { return owner.activeTransfers() == 0; }));
}

TEST_F(X11ClipboardOwnerTest, AnswersTargetsTimestampAndRefusesOtherTargets)
{
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.offer(pattern(1000, 1)));
    Reader reader(display());
    const xcb_atom_t property = reader.atom("VANTREL_PASTE");

    const auto targets = reader.read(reader.atom("TARGETS"), property);
    ASSERT_TRUE(targets && !targets->refused);
    EXPECT_EQ(targets->type, xcb_atom_t(XCB_ATOM_ATOM));
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targets->bytes.constData());
    // Atoms are 32-bit values, so a reply of 16 bytes would list four targets.
    const std::vector<xcb_atom_t> offered(atoms, atoms + targets->bytes.size() / 4);
    for (const char *name : {"TARGETS", "TIMESTAMP", "MULTIPLE", "image/png"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), reader.atom(name)), offered.end()) << name;

    const auto stamp = reader.read(reader.atom("TIMESTAMP"), property);
    ASSERT_TRUE(stamp && !stamp->refused);
    EXPECT_EQ(stamp->type, xcb_atom_t(XCB_ATOM_INTEGER));
    EXPECT_EQ(stamp->bytes.size(), 4);

    // Two separate checks: the owner must answer, and the answer must be a refusal. Silence would
    // leave a pasting program waiting.
    for (const char *name : {"UTF8_STRING", "image/jpeg", "SAVE_TARGETS"}) {
        const auto refused = reader.read(reader.atom(name), property);
        ASSERT_TRUE(refused) << name << ": no answer at all";
        EXPECT_TRUE(refused->refused) << name;
    }
}

TEST_F(X11ClipboardOwnerTest, ARequestWithoutPropertyIsAnsweredInTheTargetsName)
{
    const QByteArray bytes = pattern(5000, 2);
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.offer(bytes));
    Reader reader(display());
    const xcb_atom_t png = reader.atom("image/png");
    const auto answer = reader.read(png, XCB_NONE);
    ASSERT_TRUE(answer && !answer->refused);
    EXPECT_EQ(reader.answeredProperty(), png);
    EXPECT_TRUE(answer->bytes == bytes);
}

TEST_F(X11ClipboardOwnerTest, MultipleServesEachPairAndMarksTheRefusedOnes)
{
    const QByteArray bytes = pattern(5000, 3);
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.offer(bytes));
    Reader reader(display());
    // Pairs of target and property. The owner is to put the image into VANTREL_A and to refuse the
    // text wanted in VANTREL_B.
    const xcb_atom_t pairs[] = {reader.atom("image/png"), reader.atom("VANTREL_A"), reader.atom("UTF8_STRING"),
                                reader.atom("VANTREL_B")};
    const xcb_atom_t list = reader.atom("VANTREL_LIST");
    // Sent on the same connection as the request that follows, so the server has stored the list
    // before the owner is asked to read it.
    xcb_change_property(reader.connection(), XCB_PROP_MODE_REPLACE, reader.window(), list, reader.atom("ATOM_PAIR"), 32,
                        4, pairs);
    const auto answer = reader.read(reader.atom("MULTIPLE"), list);
    ASSERT_TRUE(answer && !answer->refused);
    ASSERT_EQ(answer->bytes.size(), qsizetype(sizeof pairs));
    const auto *answered = reinterpret_cast<const xcb_atom_t *>(answer->bytes.constData());
    // The list comes back in its own property: a served pair keeps its property, and a refused one
    // has it replaced by None. The image itself waits in VANTREL_A and is taken separately; at
    // 5000 bytes it fits into one property.
    EXPECT_EQ(answered[1], pairs[1]);
    EXPECT_EQ(answered[3], xcb_atom_t(XCB_NONE)) << "the refused pair says so";
    EXPECT_TRUE(reader.take(pairs[1]) == bytes);
}

TEST_F(X11ClipboardOwnerTest, TwoReadersAtOnceBothGetWholeBytes)
{
    const QByteArray bytes = pattern(40'000'000, 4);
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.offer(bytes));
    std::optional<Reader::Answer> answers[2];
    std::thread readers[2];
    for (int i = 0; i < 2; ++i) {
        // Each thread opens its own connection, because waitFor() discards events that another
        // reader on the same connection might need. Each writes only its own answer, and the
        // checks run after both have joined.
        readers[i] = std::thread([&, i] {
            Reader reader(display());
            answers[i] = reader.read(reader.atom("image/png"), reader.atom("VANTREL_PASTE"));
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    for (const auto &answer : answers) {
        ASSERT_TRUE(answer && answer->incremental);
        EXPECT_TRUE(answer->bytes == bytes) << answer->bytes.size() << " bytes came back";
    }
}

TEST_F(X11ClipboardOwnerTest, AReaderThatVanishesOrStallsMidTransferDoesNotStopTheNext)
{
    const QByteArray bytes = pattern(20'000'000, 5);
    X11ClipboardOwner::Options options;
    // Kept far below the patience of eventually(), so the stalled transfer is given up within the
    // wait.
    options.idleTimeout = 300ms;
    X11ClipboardOwner owner(display(), options);
    ASSERT_TRUE(owner.offer(bytes));
    for (const bool vanishes : {true, false}) {
        SCOPED_TRACE(vanishes ? "reader vanishes" : "reader stalls");
        Reader gone(display());
        // Takes one chunk and leaves the rest of the 20 MB unread, so one transfer is still open.
        const auto part = gone.read(gone.atom("image/png"), gone.atom("VANTREL_PASTE"), 1);
        ASSERT_TRUE(part && part->incremental);
        EXPECT_EQ(owner.activeTransfers(), 1);
        // In the other turn the reader stays connected and does nothing, so only the idle timeout
        // can end its transfer.
        if (vanishes)
            gone.disconnect();
        // Its transfer ends, by the window's destruction or for want of reading.
        EXPECT_TRUE(eventually([&] { return owner.activeTransfers() == 0; }));

        Reader next(display());
        const auto answer = next.read(next.atom("image/png"), next.atom("VANTREL_PASTE"));
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->bytes == bytes);
    }
}

TEST_F(X11ClipboardOwnerTest, AnotherOwnerTakesTheClipboardAndALaterOfferTakesItBack)
{
    X11ClipboardOwner owner(display());
    ASSERT_TRUE(owner.offer(pattern(1000, 6)));
    EXPECT_TRUE(owner.ownsClipboard());

    Reader other(display());
    // Takes the selection directly at the server. The former owner learns of it by an event, which
    // is why its state is waited for.
    xcb_set_selection_owner(other.connection(), other.window(), other.atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(other.connection());
    EXPECT_TRUE(eventually([&] { return !owner.ownsClipboard(); }));

    const QByteArray later = pattern(2000, 7);
    ASSERT_TRUE(owner.offer(later));
    // No wait here: the clipboard must be owned again by the time offer() returns.
    EXPECT_TRUE(owner.ownsClipboard());
    Reader reader(display());
    const auto answer = reader.read(reader.atom("image/png"), reader.atom("VANTREL_PASTE"));
    ASSERT_TRUE(answer && !answer->refused);
    EXPECT_TRUE(answer->bytes == later);
}

TEST_F(X11ClipboardOwnerTest, QuittingHandsTheBytesToARunningClipboardManager)
{
    const QByteArray bytes = pattern(20'000'000, 8);
    // A clipboard manager of the usual kind: it owns CLIPBOARD_MANAGER, and on SAVE_TARGETS
    // copies the clipboard before answering.
    Reader manager(display());
    const xcb_atom_t managerAtom = manager.atom("CLIPBOARD_MANAGER");
    xcb_set_selection_owner(manager.connection(), manager.window(), managerAtom, XCB_CURRENT_TIME);
    xcb_flush(manager.connection());
    std::optional<Reader::Answer> saved;
    // The manager needs its own thread: it has to fetch the bytes from the owner while this thread
    // is busy destroying that owner.
    std::thread managing([&] {
        auto event = manager.waitFor(
            [](const xcb_generic_event_t *e) { return (e->response_type & 0x7f) == XCB_SELECTION_REQUEST; });
        if (!event)
            return;
        const auto request = *reinterpret_cast<const xcb_selection_request_event_t *>(event.get());
        // Copies over a second connection and finishes before the answer is sent, as the owner may
        // be gone once it hears that the saving is done.
        Reader copier(display());
        saved = copier.read(copier.atom("image/png"), copier.atom("VANTREL_SAVED"));
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        notify.time = request.time;
        // An event takes 32 bytes on the wire and xcb_send_event() reads that many, while this
        // struct has only 24. The zeroed buffer supplies the rest.
        char wire[32] = {};
        std::memcpy(wire, &notify, sizeof notify);
        xcb_send_event(manager.connection(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, wire);
        xcb_flush(manager.connection());
    });
    {
        // The end of this scope is the quitting under test: the destructor has to ask the manager
        // and keep serving until it has the bytes.
        X11ClipboardOwner owner(display());
        EXPECT_TRUE(owner.offer(bytes));
    }
    // Joining first makes the result safe to read here. If no request ever came, it is still empty
    // and the assertion fails.
    managing.join();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->bytes == bytes);
}

TEST_F(X11ClipboardOwnerTest, KnowsWhetherAConnectionReachesItsServer)
{
    X11ClipboardOwner owner(display());
    Reader same(display());
    EXPECT_TRUE(owner.sharesServerWith(same.connection()));
    EXPECT_FALSE(owner.sharesServerWith(nullptr));
    // A second server running beside the first, so a live connection alone is not enough for the
    // answer to be true.
    Xvfb another;
    ASSERT_TRUE(another.start());
    Reader elsewhere(another.display());
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_FALSE(owner.sharesServerWith(elsewhere.connection()));
}

// Qt's clipboard in the same process, on the same X server: run by the test below in a child
// process whose QApplication is on xcb.
TEST(X11ClipboardInProcess, DISABLED_QtClipboardStaysInStep)
{
    // The checks below mean something only when Qt's clipboard talks to an X server.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Qt hears of a change of owner through events handled on this thread, so they are processed
    // before each look at the condition.
    const auto settled = [](const std::function<bool()> &condition) {
        return eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    };
    QtDesktopServices services;
    clipboard->setText(QStringLiteral("copied before"));
    ASSERT_TRUE(settled([&] { return clipboard->ownsClipboard(); }));

    // The two images differ in size as well as colour, so the first one coming back in place of
    // the second would be noticed.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    services.setClipboardEncodedImage(red, PngEncoder::encode(red));
    EXPECT_TRUE(settled([&] { return !clipboard->ownsClipboard(); })) << "Qt still takes itself for the owner";
    // Paste Photo's way: Qt asks the server, which asks our owner.
    Status why;
    QImage pasted = services.readClipboardImage(why);
    EXPECT_EQ(pasted.size(), red.size()) << why.reason.toStdString();
    EXPECT_EQ(pasted.pixel(3, 3), red.pixel(3, 3));

    clipboard->setText(QStringLiteral("copied after"));
    EXPECT_TRUE(settled([&] { return clipboard->ownsClipboard(); }));
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied after"));
    // Qt's text has replaced the image, and the services must not return the earlier one.
    EXPECT_TRUE(services.readClipboardImage(why).isNull());

    // Offers once more after the clipboard was lost to Qt, to show that ownership can pass back
    // and forth.
    QImage blue(32, 32, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    services.setClipboardEncodedImage(blue, PngEncoder::encode(blue));
    EXPECT_TRUE(settled([&] { return !clipboard->ownsClipboard(); }));
    pasted = services.readClipboardImage(why);
    EXPECT_EQ(pasted.size(), blue.size());
    EXPECT_EQ(pasted.pixel(3, 3), blue.pixel(3, 3));
}

TEST_F(X11ClipboardOwnerTest, QtClipboardInTheSameProcessStaysInStep)
{
#ifdef __SANITIZE_THREAD__
    // Qt's xcb plugin is not built for the sanitizer, which then reports its event hand-over
    // and its teardown at exit; the other builds run this check.
    GTEST_SKIP() << "Qt's xcb plugin is not checked under ThreadSanitizer";
#endif
    Child child;
    // Starts this same test program again, limited to the one disabled test. The platform and
    // display given here win over inherited values of the same names.
    ASSERT_TRUE(child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=X11ClipboardInProcess.DISABLED_QtClipboardStaysInStep")},
        {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + QString::fromLatin1(display())}));
    // Output is drained before waiting for the exit; a child blocked on a full pipe would
    // otherwise never end.
    const QByteArray output = child.read();
    EXPECT_EQ(child.finish(), 0) << output.constData();
    // An exit status of 0 could also come from a run in which the filter matched nothing, so the
    // summary has to name the one passed test.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

TEST_F(X11ClipboardOwnerTest, NoDisplayMeansNothingIsOffered)
{
    X11ClipboardOwner owner(QByteArrayLiteral(":99999"));
    // A failed connection shows in the state and in the result of offer(), and the owner can still
    // be made and destroyed normally.
    EXPECT_FALSE(owner.isConnected());
    EXPECT_FALSE(owner.offer(pattern(10, 9)));
}

} // namespace
