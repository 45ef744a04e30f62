#include "platform/single_instance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// The Q_CLASSINFO strings below must be literals; keep them in step with the header.
static_assert(std::string_view(SingleInstance::kInterface) == "cz.korvath.Pellamor");
static_assert(std::string_view(SingleInstance::kActivationInterface) ==
              "org.freedesktop.Application");

// A recipient is a contact's name or number, far shorter than this. The cap keeps a caller
// on the bus from handing the program megabytes of text to speak, show and store.
constexpr qsizetype kMaxRecipientLength = 1024;

QString cappedRecipient(const QString& recipient) {
    if (recipient.size() <= kMaxRecipientLength) {
        return recipient;
    }
    qsizetype length = kMaxRecipientLength;
    if (recipient.at(length - 1).isHighSurrogate()) {
        --length;  // do not leave half a character at the end
    }
    return recipient.left(length);
}

// Receives the requests of both interfaces and runs the matching handler later, from the
// event loop, so the D-Bus reply goes out first. `dispatcher` carries the queued call;
// a request still queued when this object is gone (withdraw) is dropped.
class Requests : public QObject {
  public:
    Requests(SingleInstance::Handlers handlers, QObject* dispatcher)
        : handlers_(std::move(handlers)), dispatcher_(dispatcher) {}

    void setHandlers(SingleInstance::Handlers handlers) { handlers_ = std::move(handlers); }

    void activate() { later(handlers_.activate); }
    void close() { later(handlers_.close); }
    void phCall(const QString& recipient) {
        if (handlers_.phCall) {
            later(
                [handler = handlers_.phCall, text = cappedRecipient(recipient)] { handler(text); });
        }
    }

  private:
    // Takes a copy of the handler, so replacing or dropping the handlers meanwhile is safe,
    // and so is a handler that withdraws (and so deletes this object) while it runs.
    void later(std::function<void()> handler) {
        if (!handler) {
            return;
        }
        QMetaObject::invokeMethod(
            dispatcher_,
            [alive = QPointer<Requests>(this), handler = std::move(handler)] {
                if (alive) {
                    handler();
                }
            },
            Qt::QueuedConnection);
    }

    SingleInstance::Handlers handlers_;
    QObject* dispatcher_;
};

// D-Bus method names are the slot names, so these slots are capitalised.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.freedesktop.Application\">\n"
                "    <method name=\"Activate\">\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Open\">\n"
                "      <arg name=\"uris\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"ActivateAction\">\n"
                "      <arg name=\"action_name\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"parameter\" type=\"av\" direction=\"in\"/>\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "  </interface>\n")
  public:
    explicit ApplicationAdaptor(Requests* requests)
        : QDBusAbstractAdaptor(requests), requests_(requests) {}

  public slots:
    void Activate(const QVariantMap& /*platformData*/) { requests_->activate(); }
    // The program opens no files: being asked to is being asked to come up.
    void Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) {
        requests_->activate();
    }
    // The program has no actions.
    void ActivateAction(const QString& /*name*/, const QVariantList& /*parameter*/,
                        const QVariantMap& /*platformData*/) {}

  private:
    Requests* requests_;
};

class ProgramAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "cz.korvath.Pellamor")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"cz.korvath.Pellamor\">\n"
                "    <method name=\"PhCall\">\n"
                "      <arg name=\"Recipient\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"Result\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"Close\"/>\n"
                "  </interface>\n")
  public:
    explicit ProgramAdaptor(Requests* requests)
        : QDBusAbstractAdaptor(requests), requests_(requests) {}

  public slots:
    // The call is placed after the caller has its answer, which is always 0.
    int PhCall(const QString& recipient) {
        requests_->phCall(recipient);
        return 0;
    }
    void Close() { requests_->close(); }

  private:
    Requests* requests_;
};

// True when introspection data lists `interfaceName` on the object itself.
bool listsInterface(const QString& xml, QLatin1String interfaceName) {
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (depth == 2 && reader.name() == QLatin1String("interface") &&
                    reader.attributes().value(QLatin1String("name")) == interfaceName) {
                    return true;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

// The bus daemon's interface with calls bounded by `timeoutMs` for as long as this lives;
// the interface object is shared by every user of the connection, hence the restore.
class BoundedDaemon {
  public:
    BoundedDaemon(const QDBusConnection& bus, int timeoutMs)
        : daemon_(bus.isConnected() ? bus.interface() : nullptr) {
        if (daemon_) {
            previous_ = daemon_->timeout();
            daemon_->setTimeout(timeoutMs);
        }
    }
    ~BoundedDaemon() {
        if (daemon_) {
            daemon_->setTimeout(previous_);
        }
    }
    BoundedDaemon(const BoundedDaemon&) = delete;
    BoundedDaemon& operator=(const BoundedDaemon&) = delete;

    QDBusConnectionInterface* operator->() const { return daemon_; }
    explicit operator bool() const { return daemon_ != nullptr; }

  private:
    QDBusConnectionInterface* daemon_;
    int previous_ = -1;
};

}  // namespace

class SingleInstance::Endpoint : public Requests {
  public:
    Endpoint(Handlers handlers, QObject* dispatcher) : Requests(std::move(handlers), dispatcher) {
        // Owned by this object as their parent; QtDBus exports them with it.
        new ApplicationAdaptor(this);
        new ProgramAdaptor(this);
    }
};

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    withdraw();
}

SingleInstance::Claim SingleInstance::claim() {
    if (owned_) {
        return Claim::First;
    }
    const BoundedDaemon daemon(bus_, kCallTimeoutMs);
    if (!daemon) {
        return Claim::NoBus;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        daemon->registerService(QLatin1String(kServiceName),
                                QDBusConnectionInterface::DontQueueService,
                                QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return Claim::NoBus;  // the daemon refused or did not answer: run alone
    }
    switch (reply.value()) {
        case QDBusConnectionInterface::ServiceRegistered:
            owned_ = true;
            return Claim::First;
        case QDBusConnectionInterface::ServiceNotRegistered:
        case QDBusConnectionInterface::ServiceQueued:
            return Claim::Second;
    }
    return Claim::NoBus;
}

bool SingleInstance::activateFirst() {
    if (owned_ || !bus_.isConnected()) {
        return false;
    }
    // Introspection has no side effects on the owner; Activate is only sent once the owner
    // shows it can answer it.
    const QDBusMessage introspect = bus_.call(
        QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kObjectPath),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::Block, kCallTimeoutMs);
    if (introspect.type() != QDBusMessage::ReplyMessage || introspect.arguments().isEmpty() ||
        !listsInterface(introspect.arguments().constFirst().toString(),
                        QLatin1String(kActivationInterface))) {
        return false;
    }
    QDBusMessage activate = QDBusMessage::createMethodCall(
        QLatin1String(kServiceName), QLatin1String(kObjectPath),
        QLatin1String(kActivationInterface), QStringLiteral("Activate"));
    activate << QVariantMap();  // platform_data, a{sv}
    return bus_.call(activate, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::publish(Handlers handlers) {
    if (!owned_ || !bus_.isConnected()) {
        return false;
    }
    if (published_) {
        endpoint_->setHandlers(std::move(handlers));
        return true;
    }
    auto endpoint = std::make_unique<Endpoint>(std::move(handlers), this);
    if (!bus_.registerObject(QLatin1String(kObjectPath), endpoint.get(),
                             QDBusConnection::ExportAdaptors)) {
        return false;
    }
    endpoint_ = std::move(endpoint);
    published_ = true;
    return true;
}

void SingleInstance::withdraw() {
    if (published_) {
        bus_.unregisterObject(QLatin1String(kObjectPath));
        published_ = false;
    }
    endpoint_.reset();
    if (owned_) {
        owned_ = false;
        const BoundedDaemon daemon(bus_, kCallTimeoutMs);
        if (daemon) {
            daemon->unregisterService(QLatin1String(kServiceName));
        }
    }
}

}  // namespace platform

#include "single_instance.moc"
