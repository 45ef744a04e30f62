#include "speech/reader/speechd_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/event_sounds.h"

// After the Qt headers: the C headers define plain macros.
#include <brlapi.h>
#include <libspeechd.h>

namespace speech {

namespace {

constexpr qint32 kCallFailed = 5;

// What libspeechd's notification thread may touch: one counter per connection of messages
// sent and not yet ended or cancelled. The callbacks carry no user data, only the client
// id, hence the registry keyed by it.
struct SpeechCounter {
    std::atomic<int> pending{0};
};

class CounterRegistry {
  public:
    static CounterRegistry& instance() {
        static CounterRegistry registry;
        return registry;
    }
    void add(size_t clientId, std::shared_ptr<SpeechCounter> counter) {
        std::lock_guard lock(mutex_);
        counters_[clientId] = std::move(counter);
    }
    void remove(size_t clientId) {
        std::lock_guard lock(mutex_);
        counters_.erase(clientId);
    }
    void finished(size_t clientId) {
        std::lock_guard lock(mutex_);
        auto found = counters_.find(clientId);
        if (found != counters_.end()) {
            found->second->pending.fetch_sub(1);
        }
    }

  private:
    std::mutex mutex_;
    std::map<size_t, std::shared_ptr<SpeechCounter>> counters_;
};

void onSpeechFinished(size_t /*msgId*/, size_t clientId, SPDNotificationType /*state*/) {
    CounterRegistry::instance().finished(clientId);
}

// The state a connection attempt shares with its worker thread: the attempt may outlive
// the caller's patience, and then the worker closes what it opened.
struct PendingConnection {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false;
    SPDConnection* connection = nullptr;
    QString error;
};

// True (with *why set) when the address is a local socket nobody listens on. Asked before
// spd_open2 when no daemon is to be spawned: libspeechd leaks memory on a failed connection.
bool nobodyListens(const SPDConnectionAddress& address, QString* why) {
    if (address.method != SPD_METHOD_UNIX_SOCKET || !address.unix_socket_name) {
        return false;
    }
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    const size_t length = std::strlen(address.unix_socket_name);
    if (length >= sizeof(target.sun_path)) {
        *why = QStringLiteral("socket path too long: %1").arg(address.unix_socket_name);
        return true;
    }
    std::memcpy(target.sun_path, address.unix_socket_name, length);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;  // let libspeechd try and report
    }
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0;
    const int code = errno;
    ::close(probe);
    if (refused) {
        *why = QStringLiteral("nobody listens on %1: %2")
                   .arg(QString::fromLocal8Bit(address.unix_socket_name),
                        QString::fromLocal8Bit(std::strerror(code)));
    }
    return refused;
}

void openInBackground(const std::shared_ptr<PendingConnection>& pending, bool autospawn) {
    std::thread([pending, autospawn] {
        // The address is resolved here (SPEECHD_ADDRESS or the user's socket) and freed by us.
        char* error = nullptr;
        SPDConnection* connection = nullptr;
        QString message;
        if (SPDConnectionAddress* address = spd_get_default_address(&error)) {
            if (autospawn || !nobodyListens(*address, &message)) {
                PipeSignalHold hold;
                connection = spd_open2("pellamor", "reader", nullptr, SPD_MODE_THREADED, address,
                                       autospawn ? 1 : 0, &error);
            }
            SPDConnectionAddress__free(address);
        }
        if (error) {
            message = QString::fromUtf8(error);
        }
        std::free(error);
        bool abandoned = false;
        {
            std::lock_guard lock(pending->mutex);
            abandoned = pending->abandoned;
            if (!abandoned) {
                pending->connection = connection;
                pending->error = message;
                pending->done = true;
            }
        }
        if (abandoned && connection) {
            spd_close(connection);
        }
        pending->ready.notify_all();
    }).detach();
}

// A connection to the user's speech-dispatcher (SPEECHD_ADDRESS or the default socket), or
// null with *note saying why when there is none within `timeout`.
SPDConnection* openConnection(QString* note, std::chrono::milliseconds timeout) {
    // An explicit address means a particular daemon: never spawn another one in its place.
    const bool autospawn = qEnvironmentVariableIsEmpty("SPEECHD_ADDRESS");
    auto pending = std::make_shared<PendingConnection>();
    openInBackground(pending, autospawn);
    std::unique_lock lock(pending->mutex);
    if (!pending->ready.wait_for(lock, timeout, [&] { return pending->done; })) {
        pending->abandoned = true;
        *note =
            QStringLiteral("speech-dispatcher did not answer within %1 ms").arg(timeout.count());
        return nullptr;
    }
    if (!pending->connection) {
        *note = QStringLiteral("speech-dispatcher is not available: %1").arg(pending->error);
    }
    return pending->connection;
}

// Takes a string libspeechd allocated.
QString takeString(char* text) {
    QString taken = text ? QString::fromUtf8(text) : QString();
    std::free(text);
    return taken;
}

// The value a "GET" command returns ("251-MALE1" then "251 OK GET RETURNED"); empty when
// the command fails.
QString getValue(SPDConnection* connection, const char* command) {
    char* reply = nullptr;
    const int result = spd_execute_command_with_reply(connection, command, &reply);
    const QString text = takeString(reply);
    if (result < 0) {
        return {};
    }
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.size() > 4 && line.at(3) == QLatin1Char('-')) {
            return line.mid(4);
        }
    }
    return {};
}

bool sameLanguage(const char* voiceLanguage, const QString& language) {
    static const QRegularExpression kSubtag(QStringLiteral("[-_]"));
    const QString voice = QString::fromUtf8(voiceLanguage ? voiceLanguage : "");
    return language.isEmpty() ||
           voice.section(kSubtag, 0, 0)
                   .compare(language.section(kSubtag, 0, 0), Qt::CaseInsensitive) == 0;
}

// The voice speech-dispatcher speaks this connection's messages with. No synthesis voice is
// chosen by name, so the output module picks one of its voices for the language by voice
// type (the generic module lists its voices with the type as variant): that voice, else
// the module's first voice for the language, else the module's name.
QString currentVoice(SPDConnection* connection) {
    // Asked directly: libspeechd 0.11's spd_get_voice_type does not read the reply, and its
    // spd_get_language and spd_get_output_module crash on a connection the daemon closed.
    const QString language = getValue(connection, "GET LANGUAGE");
    const QString voiceType = getValue(connection, "GET VOICE_TYPE");
    QString first;
    QString ofType;
    if (SPDVoice** voices = spd_list_synthesis_voices(connection)) {
        for (SPDVoice** voice = voices; *voice && ofType.isEmpty(); ++voice) {
            if (!(*voice)->name || !sameLanguage((*voice)->language, language)) {
                continue;
            }
            const QString name = QString::fromUtf8((*voice)->name);
            if (first.isEmpty()) {
                first = name;
            }
            if ((*voice)->variant && !voiceType.isEmpty() &&
                voiceType.compare(QString::fromUtf8((*voice)->variant), Qt::CaseInsensitive) == 0) {
                ofType = name;
            }
        }
        free_spd_voices(voices);
    }
    if (!ofType.isEmpty()) {
        return ofType;
    }
    return first.isEmpty() ? getValue(connection, "GET OUTPUT_MODULE") : first;
}

const char* roleWordByClass(QObject* control) {
    struct ClassWord {
        const char* className;
        const char* word;
    };
    // Subclasses first: QComboBox before nothing else matters, but keep it explicit.
    static constexpr ClassWord kWords[] = {
        {"QListView", "seznam"},
        {"QLineEdit", "editace"},
        {"QPlainTextEdit", "editace"},
        {"QTextEdit", "editace"},
        {"QPushButton", "tlačítko"},
        {"QCheckBox", "zaškrtávací políčko"},
        {"QComboBox", "rozbalovací seznam"},
        {"QScrollBar", "posuvník"},
        {"QSlider", "posuvník"},
        {"QTabBar", "záložka"},
    };
    for (const ClassWord& entry : kWords) {
        if (control->inherits(entry.className)) {
            return entry.word;
        }
    }
    return nullptr;
}

}  // namespace

QString focusRoleWord(QObject* control, qint32 role) {
    if (role == kRoleTab) {
        return QStringLiteral("záložka");
    }
    if (role == kRoleOfControl && control) {
        if (const char* word = roleWordByClass(control)) {
            return QString::fromUtf8(word);
        }
    }
    return {};
}

QString focusAnnouncement(const QString& label, const QString& value, QObject* control,
                          qint32 role) {
    QStringList parts;
    for (const QString& part : {label, value, focusRoleWord(control, role)}) {
        if (!part.trimmed().isEmpty()) {
            parts << part;
        }
    }
    return parts.join(QLatin1Char(' '));
}

BrailleWindow brailleWindow(const QString& text, int cursor, int cells) {
    BrailleWindow window;
    if (cells <= 0) {
        return window;
    }
    // Cells hold characters, not UTF-16 units: count code points.
    const QList<uint> characters = text.toUcs4();
    const qsizetype count = characters.size();
    qsizetype cursorChar = -1;
    if (cursor >= 0) {
        cursorChar = text.left(cursor).toUcs4().size();
    }
    qsizetype start = 0;
    if (cursorChar >= cells) {
        start = (cursorChar / cells) * cells;
    }
    const qsizetype length = std::max<qsizetype>(0, std::min<qsizetype>(cells, count - start));
    std::vector<char32_t> shown(characters.begin() + std::min(start, count),
                                characters.begin() + std::min(start, count) + length);
    window.text = QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size()));
    window.cursor = cursorChar >= 0 ? static_cast<int>(cursorChar - start) + 1 : 0;
    return window;
}

PipeSignalHold::PipeSignalHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    // One that is pending already was not raised by us: leave it alone.
    const bool pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = !pendingBefore && pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
}

PipeSignalHold::~PipeSignalHold() {
    if (!held_) {
        return;
    }
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{};
        sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// The libspeechd connection and its counter of unfinished messages. libspeechd writes with
// write(2), so every call holds SIGPIPE back: a daemon that dies just before a call would
// otherwise end the program instead of failing the call.
struct SpeechdReader::Speech {
    SPDConnection* connection = nullptr;
    size_t clientId = 0;
    std::shared_ptr<SpeechCounter> counter = std::make_shared<SpeechCounter>();
    // Our own descriptor of the connection's socket. When the daemon goes away libspeechd's
    // notification thread closes its descriptor and leaves the number in the connection,
    // where the next file opened may take it; ours stays valid and reports the hang-up.
    int watch = -1;

    explicit Speech(SPDConnection* opened) : connection(opened) {
        PipeSignalHold hold;
        connection->callback_end = onSpeechFinished;
        connection->callback_cancel = onSpeechFinished;
        const int id = spd_get_client_id(connection);
        clientId = id > 0 ? static_cast<size_t>(id) : 0;
        CounterRegistry::instance().add(clientId, counter);
        spd_set_notification_on(connection, SPD_END);
        spd_set_notification_on(connection, SPD_CANCEL);
        spd_set_language(connection, "cs");
        watch = ::fcntl(connection->socket, F_DUPFD_CLOEXEC, 0);
    }
    ~Speech() {
        {
            PipeSignalHold hold;
            spd_close(connection);  // joins the notification thread: no callback after this
        }
        CounterRegistry::instance().remove(clientId);
        if (watch >= 0) {
            ::close(watch);
        }
    }
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // The daemon closed its end (it quit or crashed): the reader is gone.
    bool lost() const {
        pollfd watched{watch >= 0 ? watch : connection->socket, POLLRDHUP, 0};
        const int ready = ::poll(&watched, 1, 0);
        return ready < 0 || (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    void ensureAlive() const {
        if (lost()) {
            throw ReaderError(kReaderGone,
                              QStringLiteral("speech-dispatcher closed the connection"));
        }
    }
    // A failed libspeechd call: the reader is gone when the connection is, else one failure.
    [[noreturn]] void fail(const char* what) const {
        ensureAlive();
        throw ReaderError(kCallFailed, QString::fromUtf8(what));
    }
    // One libspeechd call on a live connection; `call` takes the connection.
    template <typename Call>
    auto run(Call&& call) {
        ensureAlive();
        PipeSignalHold hold;
        return std::forward<Call>(call)(connection);
    }
};

// A braille display through brltty; closed (and silent) when brltty is not running.
class SpeechdReader::Braille {
  public:
    Braille() : handle_(brlapi_getHandleSize()) {
        auto* handle = this->handle();
        brlapi_connectionSettings_t settings = BRLAPI_SETTINGS_INITIALIZER;
        // Only the local brltty: a remote host can take seconds to time out.
        const QByteArray host = qgetenv("BRLAPI_HOST");
        if (!host.isEmpty() && !host.startsWith(':')) {
            settings.host = const_cast<char*>(":0");
        }
        if (brlapi__openConnection(handle, &settings, nullptr) < 0) {
            return;
        }
        brlapi__setExceptionHandler(handle, &Braille::ignoreException);
        open_ = true;
        unsigned int x = 0;
        unsigned int y = 0;
        if (brlapi__enterTtyModeWithPath(handle, nullptr, 0, nullptr) < 0 ||
            brlapi__getDisplaySize(handle, &x, &y) < 0) {
            return;
        }
        inTty_ = true;
        cells_ = static_cast<int>(std::min(x, 1000u));
    }
    ~Braille() {
        if (inTty_) {
            brlapi__leaveTtyMode(handle());
        }
        if (open_) {
            brlapi__closeConnection(handle());
        }
    }
    Braille(const Braille&) = delete;
    Braille& operator=(const Braille&) = delete;

    bool available() const { return inTty_ && cells_ > 0; }

    void show(const QString& text, int cursor) {
        if (!available()) {
            return;
        }
        const BrailleWindow window = brailleWindow(text, cursor, cells_);
        QString padded = window.text;
        const qsizetype shownCells = window.text.toUcs4().size();
        padded += QString(cells_ - shownCells, QLatin1Char(' '));
        const QByteArray utf8 = padded.toUtf8();
        brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
        arguments.regionBegin = 1;
        arguments.regionSize = cells_;
        arguments.text = utf8.constData();
        arguments.textSize = static_cast<int>(utf8.size());
        arguments.cursor = window.cursor;
        arguments.charset = "UTF-8";
        if (brlapi__write(handle(), &arguments) < 0) {
            throw ReaderError(kCallFailed, QStringLiteral("braille write failed"));
        }
    }

  private:
    brlapi_handle_t* handle() { return reinterpret_cast<brlapi_handle_t*>(handle_.data()); }

    // The default handler ends the process; a lost display only ends braille output.
    static void ignoreException(brlapi_handle_t*, int, brlapi_packetType_t, const void*, size_t) {}

    std::vector<unsigned char> handle_;
    bool open_ = false;
    bool inTty_ = false;
    int cells_ = 0;
};

std::unique_ptr<SpeechdReader> SpeechdReader::connect(platform::EventSounds* cues, QString* note,
                                                      std::chrono::milliseconds timeout) {
    QString why;
    SPDConnection* connection = openConnection(&why, timeout);
    if (note) {
        *note = why;
    }
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<SpeechdReader>(
        new SpeechdReader(std::make_unique<Speech>(connection), cues, timeout));
}

SpeechdReader::SpeechdReader(std::unique_ptr<Speech> speech, platform::EventSounds* cues,
                             std::chrono::milliseconds timeout)
    : speech_(std::move(speech)),
      braille_(std::make_unique<Braille>()),
      cues_(cues),
      timeout_(timeout) {}

SpeechdReader::~SpeechdReader() = default;

SpeechdReader::Speech& SpeechdReader::speech() {
    if (!speech_) {
        throw ReaderError(kReaderGone, QStringLiteral("no connection to speech-dispatcher"));
    }
    return *speech_;
}

bool SpeechdReader::reconnect() {
    // The dead connection goes first: its socket is closed already, and a new one may take
    // the same number.
    speech_.reset();
    QString why;
    SPDConnection* connection = openConnection(&why, timeout_);
    if (!connection) {
        return false;
    }
    speech_ = std::make_unique<Speech>(connection);
    return true;
}

void SpeechdReader::AddRef(QObject*) {
    ++references_;
}

void SpeechdReader::Release(QObject*) {
    if (references_ > 0) {
        --references_;
    }
}

void SpeechdReader::GetVer(qint32& major, qint32& minor) {
    major = 2;
    minor = 1;
}

bool SpeechdReader::IsBraille() {
    return braille_->available();
}

void SpeechdReader::say(const QString& text) {
    // Checked even for an empty text: a call that works means the reader is there.
    Speech& connection = speech();
    if (text.isEmpty()) {
        connection.ensureAlive();
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    if (connection.run(
            [&](SPDConnection* c) { return spd_say(c, SPD_MESSAGE, utf8.constData()); }) < 0) {
        connection.fail("spd_say failed");
    }
    connection.counter->pending.fetch_add(1);
}

void SpeechdReader::sayCharacter(const QString& text) {
    Speech& connection = speech();
    if (text.isEmpty()) {
        connection.ensureAlive();
        return;
    }
    // One character, a surrogate pair kept whole.
    const QByteArray utf8 = text.left(text.at(0).isHighSurrogate() ? 2 : 1).toUtf8();
    if (connection.run(
            [&](SPDConnection* c) { return spd_char(c, SPD_MESSAGE, utf8.constData()); }) < 0) {
        connection.fail("spd_char failed");
    }
    connection.counter->pending.fetch_add(1);
}

void SpeechdReader::cancel() {
    Speech& connection = speech();
    // This client's speech only: the user's own screen reader shares the daemon.
    if (connection.run([](SPDConnection* c) { return spd_cancel(c); }) < 0) {
        connection.fail("spd_cancel failed");
    }
}

qint32 SpeechdReader::Voice(qint32 action, qint32 param, const QString& text) {
    switch (action) {
        case kVoiceSpeakNote:
        case kVoiceSpeak:
            if (param == kOneCharacter) {
                sayCharacter(text);
            } else {
                say(text);
            }
            return 0;
        case kVoiceIsSpeaking: {
            Speech& connection = speech();
            connection.ensureAlive();
            return connection.counter->pending.load() > 0 ? 1 : 0;
        }
        case kVoiceSilence:
            cancel();
            return 0;
        case kVoiceCue:
            if (cues_ && (param == kCueStart || param == kCueEnd)) {
                cues_->PlayEventSound(
                    param == kCueStart ? QStringLiteral("cue_start") : QStringLiteral("cue_end"),
                    false);
            }
            return 0;
        case kVoiceHelpText:
            say(text);
            return 0;
        default:  // kVoiceWindow, kVoiceKeyHandler: nothing to hear
            return 0;
    }
}

void SpeechdReader::FocusVoice(const QString& label, const QString& value, QObject* control,
                               QObject*, qint32 role, bool, bool, qint32) {
    // A new focus replaces the previous announcement, as screen readers do.
    cancel();
    say(focusAnnouncement(label, value, control, role));
}

void SpeechdReader::BrailleText(qint16 param, const QString& text) {
    braille_->show(text, param);
}

void SpeechdReader::BrailleWithOffset(const QString& text, qint32 offset) {
    braille_->show(text, offset);
}

void SpeechdReader::AddBrailleRole(qint32) {}

void SpeechdReader::SetReadCont(bool on) {
    readCont_ = on;
}

QString SpeechdReader::GetVoiceName(bool) {
    Speech& connection = speech();
    QString name = connection.run(currentVoice);
    connection.ensureAlive();  // the queries fail quietly when the daemon went away
    return name;
}

}  // namespace speech
