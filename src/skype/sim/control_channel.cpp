#include "skype/sim/control_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

namespace skype::sim {

namespace {

// How long a refused peer gets to take its answer before it is cut off.
constexpr int kRefusedPeerGraceMs = 2000;

struct Line {
    QByteArray bytes;
    bool tooLong = false;
};

// Splits a byte stream into LF-terminated lines, holding at most one line's worth of bytes.
// An over-long line yields one tooLong entry and is skipped up to its LF.
class LineSplitter {
  public:
    void feed(QByteArrayView chunk, QList<Line>& out) {
        while (!chunk.isEmpty()) {
            const qsizetype lf = chunk.indexOf('\n');
            const QByteArrayView piece = lf < 0 ? chunk : chunk.first(lf);
            chunk = lf < 0 ? QByteArrayView() : chunk.sliced(lf + 1);
            if (lf < 0) {
                keep(piece, out);
            } else if (discarding_) {
                discarding_ = false;
            } else {
                complete(piece, out);
            }
        }
    }

    qsizetype pendingBytes() const { return pending_.size(); }

  private:
    // Room for the CR of a CRLF whose LF has not arrived yet.
    static constexpr qsizetype kMaxPending = ControlChannel::kMaxLineBytes + 1;

    void keep(QByteArrayView piece, QList<Line>& out) {
        if (discarding_) {
            return;
        }
        if (pending_.size() + piece.size() > kMaxPending) {
            out.append({{}, true});
            pending_ = QByteArray();  // frees the buffer, not just empties it
            discarding_ = true;
            return;
        }
        pending_.append(piece);
    }

    void complete(QByteArrayView piece, QList<Line>& out) {
        QByteArray line = std::exchange(pending_, QByteArray());
        line.append(piece);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.size() > ControlChannel::kMaxLineBytes) {
            out.append({{}, true});
        } else if (!line.isEmpty()) {
            out.append({std::move(line), false});
        }
    }

    QByteArray pending_;
    bool discarding_ = false;
};

QByteArray toWire(QString answer) {
    // One answer is one line, whatever the handler returned.
    answer.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return answer.toUtf8() + '\n';
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// True when a program accepts connections on the socket file at `encodedPath`.
// The probe is non-blocking: a live server with a full backlog counts as live.
bool socketIsLive(const QByteArray& encodedPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encodedPath.size() >= qsizetype(sizeof(address.sun_path))) {
        return false;  // too long to reach; listen() reports the length
    }
    std::memcpy(address.sun_path, encodedPath.constData(), size_t(encodedPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int code = errno;
    ::close(fd);
    return result == 0 || code == EAGAIN || code == EINPROGRESS;
}

// Makes room for a new socket at `path`: nothing there is fine, a socket nobody listens on
// is removed, anything else is an error and stays untouched.
bool clearStaleSocket(const QString& path, QString* error) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        *error = QStringLiteral("cannot check %1: %2").arg(path, systemError(errno));
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        *error = QStringLiteral("%1 exists and is not a socket; not replacing it").arg(path);
        return false;
    }
    if (socketIsLive(encoded)) {
        *error = QStringLiteral("another program is listening at %1").arg(path);
        return false;
    }
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT) {
        *error =
            QStringLiteral("cannot remove the stale socket %1: %2").arg(path, systemError(errno));
        return false;
    }
    return true;
}

void removeSocketFile(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        ::unlink(encoded.constData());
    }
}

}  // namespace

class ControlChannel::Peer {
  public:
    LineSplitter lines;
    bool busy = false;       // serve() is running; its handler may spin an event loop
    bool scheduled = false;  // a serve() is queued on a zero timer
    bool closing = false;    // disconnected; what it sent is still being worked through
};

ControlChannel::ControlChannel(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    connect(&server_, &QLocalServer::newConnection, this, &ControlChannel::acceptPeers);
}

ControlChannel::~ControlChannel() {
    // The sockets die with server_; nothing they signal on the way may reach this object.
    for (const auto& entry : peers_) {
        entry.first->disconnect(this);
    }
    server_.disconnect(this);
    server_.close();
    if (ownsSocketFile_) {
        removeSocketFile(path_);
    }
}

bool ControlChannel::listen(const QString& path, QString* error) {
    QString why;
    if (server_.isListening()) {
        why = QStringLiteral("already listening at %1").arg(path_);
    } else if (path.isEmpty()) {
        why = QStringLiteral("no socket path given");
    } else {
        const QString full = QFileInfo(path).absoluteFilePath();
        if (clearStaleSocket(full, &why)) {
            server_.setSocketOptions(QLocalServer::UserAccessOption);
            if (server_.listen(full)) {
                path_ = server_.fullServerName();
                ownsSocketFile_ = true;
                return true;
            }
            why = QStringLiteral("cannot listen at %1: %2").arg(full, server_.errorString());
        }
    }
    if (error) {
        *error = why;
    }
    return false;
}

QString ControlChannel::path() const {
    return path_;
}

int ControlChannel::peerCount() const {
    return int(peers_.size());
}

qsizetype ControlChannel::bufferedBytes() const {
    qsizetype total = 0;
    for (const auto& [socket, peer] : peers_) {
        total += peer->lines.pendingBytes() + socket->bytesAvailable();
    }
    return total;
}

void ControlChannel::acceptPeers() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (peers_.size() >= size_t(kMaxPeers)) {
            refuse(socket);
            continue;
        }
        // Qt reads no further ahead than this; the rest waits in the kernel, and the peer
        // blocks, until a line has been taken.
        socket->setReadBufferSize(kReadChunkBytes);
        peers_.emplace(socket, std::make_unique<Peer>());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropPeer(socket); });
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] {
            if (socket->bytesToWrite() <= kMaxUnsentBytes && socket->bytesAvailable() > 0) {
                scheduleServe(socket);
            }
        });
        if (socket->bytesAvailable() > 0) {
            scheduleServe(socket);
        }
    }
}

void ControlChannel::refuse(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kRefusedPeerGraceMs, socket, &QLocalSocket::abort);
    socket->write(toWire(QStringLiteral("error: too many connections")));
    socket->flush();
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState) {
        socket->deleteLater();
    }
}

ControlChannel::Peer* ControlChannel::find(QLocalSocket* socket) const {
    const auto it = peers_.find(socket);
    return it == peers_.end() ? nullptr : it->second.get();
}

void ControlChannel::scheduleServe(QLocalSocket* socket) {
    Peer* peer = find(socket);
    if (!peer || peer->scheduled) {
        return;
    }
    peer->scheduled = true;
    QTimer::singleShot(0, socket, [this, socket] {
        if (Peer* queued = find(socket)) {
            queued->scheduled = false;
            serve(socket);
        }
    });
}

// Works through one chunk of what the peer sent, so a peer streaming megabytes shares the
// event loop with everything else; the rest follows on a zero timer.
void ControlChannel::serve(QLocalSocket* socket) {
    Peer* peer = find(socket);
    if (!peer || peer->busy) {
        return;
    }
    const bool connected = socket->state() == QLocalSocket::ConnectedState;
    if (connected && socket->bytesToWrite() > kMaxUnsentBytes) {
        return;  // the peer is not reading its answers; bytesWritten resumes
    }
    QList<Line> lines;
    if (socket->bytesAvailable() > 0) {  // a socket Qt closed on a write error is not readable
        peer->lines.feed(socket->read(kReadChunkBytes), lines);
    }

    peer->busy = true;
    const QPointer<ControlChannel> self(this);
    const QPointer<QLocalSocket> alive(socket);
    for (const Line& line : lines) {
        const QString reply =
            line.tooLong ? QStringLiteral("error: line too long") : answer(line.bytes);
        if (!self) {
            return;  // the handler tore the channel down
        }
        if (!alive) {
            peers_.erase(socket);  // deleted under us; only the key is used
            return;
        }
        if (socket->state() == QLocalSocket::ConnectedState) {
            // Straight to the kernel: Qt drops what it still buffers when the peer's end of
            // stream arrives, and a script that shuts down its writing side waits for this.
            socket->write(toWire(reply));
            socket->flush();
        }
    }
    peer = find(socket);  // the handler may have run an event loop meanwhile
    if (!peer) {
        return;
    }
    peer->busy = false;
    if (socket->bytesAvailable() > 0) {
        scheduleServe(socket);
    } else if (peer->closing) {
        peers_.erase(socket);
        socket->deleteLater();
    }
}

// A peer that hung up still has what it sent before applied; serve() lets it go afterwards.
void ControlChannel::dropPeer(QLocalSocket* socket) {
    Peer* peer = find(socket);
    if (!peer) {
        return;
    }
    peer->closing = true;
    if (!peer->busy) {
        serve(socket);
    }
}

QString ControlChannel::answer(const QByteArray& line) const {
    try {
        return handler_(line);
    } catch (const std::exception& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("error: unexpected failure");
    }
}

}  // namespace skype::sim
