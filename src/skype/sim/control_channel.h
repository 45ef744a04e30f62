#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class QLocalSocket;

namespace skype::sim {

// Listens on a Unix socket for control lines. Each complete line (LF-terminated; a CR before
// the LF is dropped; empty lines are ignored) is handed to the handler on the GUI thread, and the
// handler's answer goes back to that peer followed by "\n".
//
// Everything runs on the event loop without blocking: a peer is read at most kReadChunkBytes per
// turn, holds at most one line of kMaxLineBytes, and is not read further while it leaves more
// than kMaxUnsentBytes of answers unread.
class ControlChannel : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<QString(const QByteArray& line)>;
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    static constexpr int kMaxPeers = 16;
    static constexpr qsizetype kReadChunkBytes = 64 * 1024;
    static constexpr qsizetype kMaxUnsentBytes = 1024 * 1024;

    explicit ControlChannel(Handler handler, QObject* parent = nullptr);
    ~ControlChannel() override;  // closes the server and removes the socket file it created
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Starts listening at `path` (a stale socket file left by a crashed run is removed first;
    // an existing non-socket file at that path is NOT removed: error). False with *error set on
    // failure. A relative path is taken from the current folder.
    bool listen(const QString& path, QString* error);
    QString path() const;

    // For tests: connected peers, and the bytes held for them (partial lines and data read
    // from the socket but not yet split into lines).
    int peerCount() const;
    qsizetype bufferedBytes() const;

  private:
    class Peer;

    void acceptPeers();
    void refuse(QLocalSocket* socket);
    void serve(QLocalSocket* socket);
    void scheduleServe(QLocalSocket* socket);
    void dropPeer(QLocalSocket* socket);
    QString answer(const QByteArray& line) const;
    Peer* find(QLocalSocket* socket) const;

    Handler handler_;
    QString path_;
    bool ownsSocketFile_ = false;
    std::unordered_map<QLocalSocket*, std::unique_ptr<Peer>> peers_;
    QLocalServer server_;  // last: its sockets go before the peer state above
};

}  // namespace skype::sim
