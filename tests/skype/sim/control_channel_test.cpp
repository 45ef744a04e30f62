/*
 * Exercises ControlChannel, a Unix-socket server that hands each received line to a handler and
 * writes back one answer line per line. Peer plays a script's side through QLocalSocket, while
 * connectRaw and leaveStaleSocket use plain POSIX sockets for a half-close and for a socket file
 * left behind. ControlChannelTest listens in a temporary folder, records each line in `received`
 * and answers through handle, whose special lines throw, run `onSpin` or return several lines. Its
 * tests cover line splitting, the limits on line length, unsent bytes and peers, hang-ups and
 * release; ControlChannelListenTest covers what listen does with the path and whatever already
 * lies there.
 */
#include "skype/sim/control_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/temp_config_home.h"

namespace {

using skype::sim::ControlChannel;

// Every wait polls and returns as soon as its condition holds, so these 10 seconds only pass in
// full when a test is failing.
constexpr int kWaitMs = 10000;

// A peer as a test script would be: writes lines, reads answers.
class Peer {
  public:
    // The constructor does not assert; a failed connection shows up later through connected() or
    // an empty answer.
    explicit Peer(const QString& path) {
        socket.connectToServer(path);
        socket.waitForConnected(kWaitMs);
    }
    bool connected() const { return socket.state() == QLocalSocket::ConnectedState; }
    void send(const QByteArray& bytes) {
        // flush hands the bytes to the socket now, not when the event loop next runs, so separate
        // send calls can reach the channel as separate pieces.
        socket.write(bytes);
        socket.flush();
    }
    // The next answer without its LF; empty when none came in time.
    QByteArray answer() {
        // qWaitFor keeps the event loop running while it polls, and that is what lets QLocalSocket
        // take in data here.
        if (!QTest::qWaitFor([this] { return socket.canReadLine(); }, kWaitMs)) {
            return {};
        }
        // canReadLine guarantees the line ends in LF, so chopped(1) removes just that byte and
        // keeps any CR before it.
        return socket.readLine().chopped(1);
    }
    bool waitUntilClosed() {
        return QTest::qWaitFor([this] { return socket.state() == QLocalSocket::UnconnectedState; },
                               kWaitMs);
    }

    QLocalSocket socket;
};

// The address is zero-filled first and at most sizeof(sun_path) - 1 bytes are copied, so the path
// stays NUL-terminated; a longer path is cut short, e.g. to 107 bytes with Linux's 108-byte
// sun_path.
sockaddr_un addressOf(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(),
                std::min(size_t(encoded.size()), sizeof(address.sun_path) - 1));
    return address;
}

// A plain connected socket, for what QLocalSocket cannot do (shutting down one direction).
int connectRaw(const QString& path) {
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A failed socket() leaves fd at -1, which is returned as it is; a failed connect closes the
    // descriptor first, so callers only need to test fd >= 0.
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Leaves a socket file at `path` as a crashed run would: bound, then closed without unlinking.
bool leaveStaleSocket(const QString& path) {
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file; closing without listen or unlink leaves a file that no one
    // accepts connections on.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// Answers "ok:<line>"; the line "throw" throws, "spin" runs `onSpin` (an event loop, say).
class ControlChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(channel.listen(socketPath, &error)) << error.toStdString();
    }

    QString handle(const QByteArray& line) {
        // Recorded before anything else, so a line whose handling throws still shows up in
        // `received`.
        received.push_back(line);
        if (line == "throw") {
            throw std::runtime_error("boom");
        }
        if (line == "spin" && onSpin) {
            onSpin();
        }
        if (line == "multiline") {
            // The channel turns each CR and LF of an answer into a space, so this arrives as "two
            // lines  " with two trailing spaces.
            return QStringLiteral("two\nlines\r\n");
        }
        return QStringLiteral("ok:") + QString::fromUtf8(line);
    }

    bool waitForPeers(int count) {
        return QTest::qWaitFor([&] { return channel.peerCount() == count; }, kWaitMs);
    }

    QTemporaryDir dir;
    // dir is declared above, so it is constructed, and its folder exists, before this path is
    // taken from it.
    QString socketPath = dir.filePath(QStringLiteral("control"));
    std::vector<QByteArray> received;
    std::function<void()> onSpin;
    // Declared last, the channel is destroyed first, while `received`, `onSpin` and the temporary
    // folder that its handler and socket file use still exist.
    ControlChannel channel{[this](const QByteArray& line) { return handle(line); }};
};

TEST_F(ControlChannelTest, LinesAreAnsweredInOrderHoweverTheyArrive) {
    Peer peer(socketPath);
    ASSERT_TRUE(peer.connected());
    peer.send("a\nb\n");
    peer.send("c");
    // Waiting until the channel holds buffered bytes proves that "c" arrived on its own as an
    // unfinished line, which "d\r\n" must then complete as "cd".
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.bufferedBytes() > 0; }, kWaitMs));
    peer.send("d\r\n");
    peer.send("\n\r\n");  // empty lines get no answer
    peer.send("e\r\r\n");

    EXPECT_EQ(peer.answer(), "ok:a");
    EXPECT_EQ(peer.answer(), "ok:b");
    EXPECT_EQ(peer.answer(), "ok:cd");
    // Only the CR right before the LF goes; the other turns into a space in the answer.
    EXPECT_EQ(peer.answer(), "ok:e ");
    // Four lines only: the empty lines from "\n\r\n" never reach the handler.
    EXPECT_EQ(received, (std::vector<QByteArray>{"a", "b", "cd", "e\r"}));
}

TEST_F(ControlChannelTest, BytesThatAreNotUtf8AreHandedOverAsSent) {
    Peer peer(socketPath);
    // The length is given because of the embedded NUL; the bytes are also not valid UTF-8.
    const QByteArray raw("\xff\xfe\0z\x80", 5);
    peer.send(raw + "\n");
    // The answer's content is not checked here, only that one came; the point is that the handler
    // got the bytes unchanged.
    EXPECT_FALSE(peer.answer().isEmpty());
    EXPECT_EQ(received, (std::vector<QByteArray>{raw}));
}

TEST_F(ControlChannelTest, HandlerFailuresAndMultiLineAnswersKeepOneAnswerPerLine) {
    Peer peer(socketPath);
    peer.send("throw\nmultiline\nnext\n");
    // The exception's what() text follows "error: ", and the lines after it are still handled.
    EXPECT_EQ(peer.answer(), "error: boom");
    EXPECT_EQ(peer.answer(), "two lines  ");
    EXPECT_EQ(peer.answer(), "ok:next");
}

TEST_F(ControlChannelTest, LineLengthLimitCountsTheLineWithoutItsEnding) {
    const qsizetype max = ControlChannel::kMaxLineBytes;
    struct Case {
        QByteArray line;
        bool accepted;
    };
    // With max = kMaxLineBytes: max bytes plus LF or plus CR LF fit, since only the line body
    // counts. max + 1 bytes do not. max bytes plus "\r\r\n" leave max + 1 bytes, because only the
    // CR right before the LF is removed. 3 * max bytes span several reads and are still refused
    // once.
    const Case cases[] = {
        {QByteArray(max, 'x') + "\n", true},        {QByteArray(max, 'y') + "\r\n", true},
        {QByteArray(max + 1, 'z') + "\n", false},   {QByteArray(max, 'w') + "\r\r\n", false},
        {QByteArray(3 * max, 'v') + "\r\n", false},
    };
    Peer peer(socketPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.size());
        // The "next\n" after each case shows that the channel starts afresh at the line after a
        // refused one.
        peer.send(c.line + "next\n");
        const QByteArray answer = peer.answer();
        if (c.accepted) {
            EXPECT_EQ(answer.size(), 3 + max);
            EXPECT_TRUE(answer.startsWith("ok:"));
        } else {
            EXPECT_EQ(answer, "error: line too long");
        }
        EXPECT_EQ(peer.answer(), "ok:next");
    }
}

TEST_F(ControlChannelTest, EndlessLineIsAnsweredOnceAndNotBuffered) {
    Peer peer(socketPath);
    peer.send(QByteArray(5 * 1024 * 1024, 'x'));
    // The largest buffered amount seen at any poll; the bound shows that the channel drops the
    // excess instead of holding all 5 MiB.
    qsizetype mostBuffered = 0;
    const bool sent = QTest::qWaitFor(
        [&] {
            mostBuffered = std::max(mostBuffered, channel.bufferedBytes());
            return peer.socket.bytesToWrite() == 0 && channel.bufferedBytes() == 0;
        },
        kWaitMs);
    ASSERT_TRUE(sent);
    EXPECT_LE(mostBuffered, ControlChannel::kMaxLineBytes + ControlChannel::kReadChunkBytes + 1);

    peer.send("still the long line\nping\n");
    // The LF that finally ends the over-long line brings exactly one error, and that line never
    // reaches the handler.
    EXPECT_EQ(peer.answer(), "error: line too long");
    EXPECT_EQ(peer.answer(), "ok:ping");
    EXPECT_EQ(received, (std::vector<QByteArray>{"ping"}));
}

TEST_F(ControlChannelTest, PeerNotReadingItsAnswersIsNotReadFurtherUntilItDoes) {
    constexpr qsizetype kLines = 1000000;
    // 1,000,000 lines of "x\n", 2,000,000 bytes in all, far more than the channel lets go
    // unanswered.
    const QByteArray lines = QByteArray("x\n").repeated(kLines);
    const int fd = connectRaw(socketPath);
    ASSERT_GE(fd, 0);
    // Send without reading until nothing moves any more.
    qsizetype sent = 0;
    // MSG_DONTWAIT keeps send from blocking and MSG_NOSIGNAL keeps a closed connection from
    // raising SIGPIPE. The loop ends after 50 turns in a row in which nothing was sent and no line
    // was handled.
    for (int idleTurns = 0; sent < lines.size() && idleTurns < 50;) {
        const ssize_t n = ::send(fd, lines.constData() + sent, size_t(lines.size() - sent),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        const size_t before = received.size();
        QCoreApplication::processEvents();
        sent += std::max<ssize_t>(n, 0);
        idleTurns = n <= 0 && received.size() == before ? idleTurns + 1 : 0;
    }
    // Not all bytes went out, so the channel stopped reading while its answers lay unread.
    EXPECT_LT(sent, lines.size());
    // Each answer is "ok:x\n"; what was answered must fit the unsent limit plus socket buffers.
    EXPECT_LE(qsizetype(received.size()) * 5, ControlChannel::kMaxUnsentBytes + 1024 * 1024);

    // Once the peer reads, the rest is served.
    qsizetype answers = 0;
    // This phase sends the rest and drains answers in turns, counting LFs, until all 1,000,000
    // lines are answered, and allows 30 seconds for it.
    const bool done = QTest::qWaitFor(
        [&] {
            if (sent < lines.size()) {
                const ssize_t n = ::send(fd, lines.constData() + sent, size_t(lines.size() - sent),
                                         MSG_DONTWAIT | MSG_NOSIGNAL);
                sent += std::max<ssize_t>(n, 0);
            }
            char buffer[65536];
            for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
                answers += QByteArrayView(buffer, got).count('\n');
            }
            return answers == kLines;
        },
        3 * kWaitMs);
    ::close(fd);
    EXPECT_TRUE(done) << answers;
    EXPECT_EQ(qsizetype(received.size()), kLines);
}

TEST_F(ControlChannelTest, IdleAndHalfLinePeersDoNotHoldUpOthers) {
    Peer idle(socketPath);
    Peer slow(socketPath);
    // "par" stays buffered for this peer while the others are served; "tial\n" then completes it
    // as "partial".
    slow.send("par");
    Peer busy(socketPath);
    busy.send("ping\n");
    EXPECT_EQ(busy.answer(), "ok:ping");
    slow.send("tial\n");
    EXPECT_EQ(slow.answer(), "ok:partial");
    EXPECT_TRUE(idle.connected());
}

TEST_F(ControlChannelTest, PeerBeyondTheLimitIsRefusedUntilOneLeaves) {
    std::vector<std::unique_ptr<Peer>> peers;
    // Each peer is confirmed by an answer, so the channel has taken it on before the next one
    // connects.
    for (int i = 0; i < ControlChannel::kMaxPeers; ++i) {
        peers.push_back(std::make_unique<Peer>(socketPath));
        peers.back()->send("hello\n");
        ASSERT_EQ(peers.back()->answer(), "ok:hello") << i;
    }
    Peer refused(socketPath);
    EXPECT_EQ(refused.answer(), "error: too many connections");
    EXPECT_TRUE(refused.waitUntilClosed());

    peers.front()->socket.abort();
    // Waiting for the count to drop makes sure the channel has noticed the abort before the next
    // peer connects.
    ASSERT_TRUE(waitForPeers(ControlChannel::kMaxPeers - 1));
    Peer late(socketPath);
    late.send("hello\n");
    EXPECT_EQ(late.answer(), "ok:hello");
}

TEST_F(ControlChannelTest, HalfClosingScriptGetsItsAnswersThenThePeerIsReleased) {
    // As `echo ... | socat - UNIX-CONNECT:path` does: write, shut down writing, read to the end.
    const int fd = connectRaw(socketPath);
    ASSERT_GE(fd, 0);
    // 22 is the literal's 21 characters plus its terminating NUL; the last piece has no LF and
    // gets no answer.
    ASSERT_EQ(::write(fd, "ping\nthrow\nunfinished", 22), 22);
    ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
    QByteArray answers;
    const bool ended = QTest::qWaitFor(
        [&] {
            char buffer[256];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                answers.append(buffer, got);
            }
            // recv returns 0 once the channel has closed its side, after answering both complete
            // lines.
            return got == 0;
        },
        kWaitMs);
    ::close(fd);
    EXPECT_TRUE(ended);
    EXPECT_EQ(answers, "ok:ping\nerror: boom\n");
    EXPECT_TRUE(waitForPeers(0));
    EXPECT_EQ(channel.bufferedBytes(), 0);
}

TEST_F(ControlChannelTest, PeerAbortingWithLinesPendingIsReleased) {
    QByteArray many;
    for (int i = 0; i < 50000; ++i) {
        many += "line" + QByteArray::number(i) + "\n";
    }
    {
        Peer peer(socketPath);
        ASSERT_TRUE(waitForPeers(1));
        peer.send(many);
        // Aborting once the first line is handled leaves most of the 50,000 lines unhandled at the
        // hang-up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kWaitMs));
        peer.socket.abort();
    }
    ASSERT_TRUE(waitForPeers(0));
    EXPECT_EQ(channel.bufferedBytes(), 0);
    // Whatever arrived before the abort was applied in order.
    for (size_t i = 0; i < received.size(); ++i) {
        // The cast picks a QByteArray::number overload for the size_t index.
        ASSERT_EQ(received[i], "line" + QByteArray::number(qsizetype(i)));
    }
    Peer next(socketPath);
    next.send("hello\n");
    EXPECT_EQ(next.answer(), "ok:hello");
}

TEST_F(ControlChannelTest, PeerHangingUpWhileHandlerSpinsTheEventLoopIsSafe) {
    Peer peer(socketPath);
    // The handler itself aborts the peer and runs the event loop, so the hang-up reaches the
    // channel while it is inside handle for "spin".
    onSpin = [&] {
        peer.socket.abort();
        QTest::qWait(50);  // lets the channel see the hang-up inside the handler
    };
    peer.send("spin\nafter\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, kWaitMs));
    EXPECT_TRUE(waitForPeers(0));
    // The line read after "spin" is still handed over once the handler returns, and the peer is
    // then released.
    EXPECT_EQ(received.back(), "after");
}

class ControlChannelListenTest : public ::testing::Test {
  protected:
    // gtest's fatal ASSERT macros cannot be used in a constructor, hence EXPECT.
    ControlChannelListenTest() { EXPECT_TRUE(dir.isValid()); }
    static QString echo(const QByteArray& line) { return QString::fromUtf8(line); }

    QTemporaryDir dir;
    QString socketPath = dir.filePath(QStringLiteral("control"));
};

TEST_F(ControlChannelListenTest, SocketFileIsOwnerOnlyAndRemovedWithTheChannel) {
    {
        ControlChannel channel(echo);
        QString error;
        ASSERT_TRUE(channel.listen(socketPath, &error)) << error.toStdString();
        EXPECT_EQ(channel.path(), socketPath);
        struct stat info {};
        // lstat does not follow links, so this checks that the path itself is a socket; mode & 077
        // being 0 means no group or other permission bits.
        ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
    // Leaving the scope destroyed the channel, which removed the socket file.
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

TEST_F(ControlChannelListenTest, RelativePathIsTakenFromTheCurrentFolder) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ControlChannel channel(echo);
    const bool listening = channel.listen(QStringLiteral("control"), nullptr);
    // The current folder is restored before asserting, so a failure does not leave it changed for
    // later tests.
    QDir::setCurrent(previous);
    ASSERT_TRUE(listening);
    // path() reports the full path, resolved against the folder that was current when listen ran.
    EXPECT_EQ(channel.path(), socketPath);
}

TEST_F(ControlChannelListenTest, StaleSocketFileIsReplaced) {
    ASSERT_TRUE(leaveStaleSocket(socketPath));
    ControlChannel channel(echo);
    QString error;
    ASSERT_TRUE(channel.listen(socketPath, &error)) << error.toStdString();
    Peer peer(socketPath);
    peer.send("hi\n");
    EXPECT_EQ(peer.answer(), "hi");
}

TEST_F(ControlChannelListenTest, LiveSocketOfAnotherChannelIsNotTakenOver) {
    ControlChannel first(echo);
    ASSERT_TRUE(first.listen(socketPath, nullptr));
    {
        ControlChannel second(echo);
        QString error;
        EXPECT_FALSE(second.listen(socketPath, &error));
        // The error names the path, and destroying the failed second channel leaves the first
        // one's socket file in place.
        EXPECT_TRUE(error.contains(socketPath)) << error.toStdString();
    }
    Peer peer(socketPath);
    peer.send("still first\n");
    EXPECT_EQ(peer.answer(), "still first");
}

TEST_F(ControlChannelListenTest, OtherFilesAtThePathAreRefusedAndKept) {
    writeAllBytes(socketPath, "precious");
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString link = dir.filePath(QStringLiteral("link"));
    // The link points at the regular file, so a listen that followed it would overwrite
    // "precious".
    ASSERT_TRUE(QFile::link(socketPath, link));
    const QString missingParent = dir.filePath(QStringLiteral("missing/control"));

    // A regular file, a folder, a link, a path in a missing folder and an empty path must each be
    // refused with a message, and none of the first three may be changed or removed.
    for (const QString& path : {socketPath, folder, link, missingParent, QString()}) {
        SCOPED_TRACE(path.toStdString());
        {
            ControlChannel channel(echo);
            QString error;
            EXPECT_FALSE(channel.listen(path, &error));
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_EQ(readAllBytes(socketPath), "precious");
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

}  // namespace
