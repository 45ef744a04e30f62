#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// What the simulated client knows at start: itself, the own user, the other users and
// a timeline of events. Read from a JSON scenario file or the bundled demo.
namespace skype::sim {

// How a user stands to the own user.
enum class Relation {
    Friend,    // a contact, authorised both ways
    Pending,   // the own user asked; this user has not authorised yet
    Waiting,   // this user asked the own user for authorisation
    Blocked,   // blocked by the own user
    Stranger,  // not a contact; found only by searching the directory
};

struct ScenarioUser {
    QString handle;
    QString fullName;
    QString displayName;
    int status = 0;  // online-status number
    QString moodText;
    QString about;
    QString city;
    QString province;
    QString country;
    QString phoneHome;
    QString phoneMobile;
    QString phoneOffice;
    QString homepage;
    QString birthday;  // "YYYY-MM-DD", or empty for none
    QString sex;       // "female", "male", or empty for not given
    QString language;
    int authBuddies = 0;
    Relation relation = Relation::Friend;
    QStringList groups;  // custom group names
    QString behaviour;   // "", "echo", "callback" or "answer"
};

// A member of the client that fails with the given probability.
struct Failure {
    QString member;
    int number = 0;
    QString description;
    double probability = 1.0;
};

// One event the simulated client raises, from the timeline or the control channel.
struct SimEvent {
    enum class Kind {
        Message,       // {"event":"message","from":H,"body":T}
        FileMessage,   // {"event":"fileMessage","from":H,"body":T}
        Status,        // {"event":"status","user":H,"status":N}
        Call,          // {"event":"call","from":H[,"callType":N][,"hideCaller":B]}: a call rings
        CallStatus,    // {"event":"callStatus","from":H,"status":N}
        AuthRequest,   // {"event":"authRequest","from":H}
        Authorize,     // {"event":"authorize","from":H}: H grants the own user's request
        FileTransfer,  // {"event":"fileTransfer","status":N}
        Error,         // {"event":"error","number":N,"description":T}
    };
    Kind kind = Kind::Message;
    int at = 0;      // milliseconds after access is granted (timeline only)
    QString handle;  // "from" or "user"
    QString body;
    int status = 0;
    int number = 0;
    QString description;
    int callType = 2;         // the ringing call's CallType (2: incoming P2P)
    bool hideCaller = false;  // the call shows no partner handle or name
};

struct Scenario {
    QString version = QStringLiteral("5.10.0.116");
    bool running = true;
    int attachAttempts = 0;
    bool permissionPrompt = false;
    QMap<int, QString> statusTexts;  // online-status number -> the client's text
    QList<Failure> failures;
    quint32 seed = 1;
    ScenarioUser me;
    QList<ScenarioUser> users;
    QList<SimEvent> timeline;
};

// A scenario that cannot be used. The message names the source and the place, for
// example: "demo.json: users[3].status: expected an integer".
class ScenarioError : public std::runtime_error {
  public:
    explicit ScenarioError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// Largest scenario file accepted.
constexpr qint64 kMaxScenarioBytes = 64 * 1024 * 1024;

// Parses a whole scenario; throws ScenarioError. `sourceName` names it in messages. The
// timeline comes ordered by `at` (ties in file order), its handles spelt as in the user list.
// The format is described in SCENARIO.md beside this file.
Scenario parseScenario(const QByteArray& json, const QString& sourceName);

// Reads and parses a scenario file; throws ScenarioError (also for a missing, unreadable
// or oversized file).
Scenario loadScenarioFile(const QString& path);

// The bundled demo scenario.
Scenario demoScenario();

// One event object; `where` names its place for messages ("timeline[2]", "control");
// `inTimeline` allows (and requires) "at". Throws ScenarioError, whose message has no source
// name ("control.from: missing"). Handles are not looked up here.
SimEvent parseEvent(const QJsonObject& object, const QString& where, bool inTimeline);

}  // namespace skype::sim
