#include "mainwindow/client_connection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "dialogs/frm_msg12.h"
#include "platform/transcript.h"
#include "skype/client_error.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

using mainwindow::ClientConnection;

// A client that grants access at the first attach and has one contact.
const char* const kQuickScenario = R"({
  "me": { "handle": "karel.dvorak" },
  "users": [ { "handle": "jana.novakova", "status": 1 } ]
})";

// The connection of a small window with its prompt label, speaking through a recording
// reader, to the simulated client (or whatever `makeClient` makes).
class ClientConnectionTest : public ::testing::Test {
  protected:
    ClientConnectionTest() {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        window.setWindowTitle(QStringLiteral("Pellamor"));
        window.resize(400, 200);
        Label1->setGeometry(0, 0, 400, 40);
        makeClient = [this]() -> std::unique_ptr<skype::Client> {
            auto client = std::make_unique<skype::sim::SimClient>(
                skype::sim::parseScenario(scenario, QStringLiteral("test")), transcript.get());
            client->setDelayScale(0.0);
            return client;
        };
    }

    ~ClientConnectionTest() override {
        connection.reset();
        QApplication::processEvents();  // the client's prompt window is deleted later
    }

    // A new connection to a new client, as the window makes it at start-up.
    void connectToClient(const QString& commandLine = {}) {
        connection = std::make_unique<ClientConnection>(ClientConnection::Deps{
            [this] { return makeClient(); }, [this] { return &bridge; }, preferences, window,
            *Label1, [this] { return exited; }, [this] { ++failures; }});
        connection->setCommandLine(commandLine);
        connection->ConnectToClient();
    }

    // Polls until the contacts have arrived (bounded).
    bool attach() {
        QSignalSpy delivered(connection.get(), &ClientConnection::contactsDelivered);
        return QTest::qWaitFor(
            [&] {
                connection->AttachPoll();
                return !delivered.isEmpty();
            },
            2000);
    }

    // Voice lines the reader was asked to speak.
    QStringList spoken() const {
        QStringList lines;
        for (const QString& call : reader->calls) {
            if (call.startsWith(QStringLiteral("Voice|2|0|"))) {
                lines << call.mid(10);
            }
        }
        return lines;
    }

    TempConfigHome home;
    speech::CommonPreferences preferences;
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    QWidget window;
    QLabel* Label1 = new QLabel(&window);
    QByteArray scenario = kQuickScenario;
    std::unique_ptr<platform::Transcript> transcript;
    std::function<std::unique_ptr<skype::Client>()> makeClient;
    bool exited = false;
    int failures = 0;
    std::unique_ptr<ClientConnection> connection;
};

// While the client asks the user for access, the label tells what is going on and the
// reader speaks it, unless the program was started hidden or the label cannot be seen.
TEST_F(ClientConnectionTest, AttachPromptsAreShownAndSpokenUnlessStartedHidden) {
    enum Shown { Normal, Minimised, Hidden };
    struct Case {
        const char* name;
        QString commandLine;
        Shown shown;
        bool spoken;
    };
    const Case cases[] = {
        {"shown", {}, Normal, true},
        // Without a tray a window started hidden is minimised: its label is still visible.
        {"started hidden", QStringLiteral("--x/hide"), Minimised, false},
        {"window hidden", {}, Hidden, false},
    };
    scenario = R"({ "client": { "attachAttempts": 3, "permissionPrompt": true },
        "me": { "handle": "karel.dvorak" },
        "users": [ { "handle": "jana.novakova", "status": 1 } ] })";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.shown == Minimised ? window.showMinimized() : window.setVisible(c.shown == Normal);
        Label1->clear();
        connectToClient(c.commandLine);
        ASSERT_TRUE(connection->connected());
        EXPECT_EQ(connection->attachTimer().interval(), 100);
        reader->calls.clear();

        connection->AttachPoll();
        EXPECT_EQ(Label1->text(), QStringLiteral("Spouštím program, počkejte prosím"));
        EXPECT_EQ(connection->attachTimer().interval(), 5000);
        connection->AttachPoll();
        EXPECT_EQ(Label1->text(), QStringLiteral("Povolte přístup k programu Skype."));
        if (c.spoken) {
            EXPECT_EQ(spoken(), (QStringList{"Spouštím program, počkejte prosím",
                                             "Povolte přístup k programu Skype."}));
        } else {
            EXPECT_TRUE(spoken().isEmpty()) << spoken().join('\n').toStdString();
        }

        ASSERT_TRUE(attach());
        EXPECT_FALSE(connection->attachTimer().isActive());
        EXPECT_EQ(Label1->text(), QStringLiteral("Načítám kontakty..."));
        // The window is brought forward only when it is on the screen.
        EXPECT_EQ(window.isVisible(), c.shown != Hidden);
        EXPECT_EQ(window.isMinimized(), c.shown == Minimised);
        EXPECT_EQ(failures, 0);
        window.showNormal();
        window.hide();
    }
}

// A client that is not running, or runs a version the program does not speak, is started
// before the program attaches to it.
TEST_F(ClientConnectionTest, AClientOfAnotherVersionIsStartedBeforeAttaching) {
    struct Case {
        const char* name;
        QByteArray client;
        bool started;
    };
    const Case cases[] = {
        {"another version", R"({ "version": "7.2.0.103", "running": false })", true},
        {"not running", R"({ "running": false })", true},
        {"running a version it speaks", R"({ "version": "5.10.0.116" })", false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.filePath(QStringLiteral("transcript%1.txt").arg(++row));
        transcript = platform::Transcript::open(path);
        ASSERT_NE(transcript, nullptr);
        scenario = R"({ "client": )" + c.client + R"(, "me": { "handle": "karel.dvorak" } })";
        connectToClient();
        const QByteArray written = readAllBytes(path);
        const qsizetype start = written.indexOf("client\tStartClient\t1\t0");
        const qsizetype attach = written.indexOf("client\tAttachClient\t8\t0");
        EXPECT_EQ(start >= 0, c.started) << written.toStdString();
        EXPECT_GT(attach, start) << written.toStdString();
        EXPECT_TRUE(connection->connected());
        EXPECT_TRUE(connection->attachTimer().isActive());
        connection.reset();
        transcript.reset();
    }
}

// A client object that cannot be created is reported in a message box; then the program
// must end (failed).
TEST_F(ClientConnectionTest, AClientThatCannotBeCreatedIsReportedAndTheProgramExits) {
    struct Case {
        int number;
        QString description;
        QString message;
    };
    const Case cases[] = {
        {429, QStringLiteral("no client"),
         QStringLiteral("Chyba spuštění. Ověřte, zda je program Skype nainstalován.")},
        {-2147220985, QStringLiteral("gone"),
         QStringLiteral("Chyba spuštění. Ověřte, zda je program Skype nainstalován.")},
        {-9901, QStringLiteral("Boom"), QStringLiteral("Chyba spuštění Skype. Boom (9901)")},
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        makeClient = [c]() -> std::unique_ptr<skype::Client> {
            throw skype::ClientError(c.number, c.description);
        };
        failures = 0;
        QString shown;
        int failuresWhileShown = -1;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            auto* box = qobject_cast<dialogs::frmMsg12*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no message box opened";
            shown = box->txtMessage->toPlainText();
            failuresWhileShown = failures;
            QTest::keyClick(box, Qt::Key_Return);
        });
        connectToClient();
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(failuresWhileShown, 0);  // the program ends only once the box is answered
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(connection->connected());
        EXPECT_FALSE(connection->attachTimer().isActive());
    }
}

// Letting events run inside the attach poll may end the program (the exit sequence stops
// the poll and releases the client); the poll must not touch the released client afterwards.
TEST_F(ClientConnectionTest, AnExitWhileTheAttachPollWaitsEndsThePollQuietly) {
    const QByteArray waiting = R"({ "client": { "attachAttempts": 1000 },
        "me": { "handle": "karel.dvorak" }, "users": [] })";
    window.show();
    for (const QByteArray& client : {QByteArray(kQuickScenario), waiting}) {
        SCOPED_TRACE(client.toStdString());
        scenario = client;
        exited = false;
        Label1->clear();
        connectToClient();
        ASSERT_NE(connection->client(), nullptr);
        QSignalSpy delivered(connection.get(), &ClientConnection::contactsDelivered);
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            exited = true;
            connection->stop();
            connection->release(false);
        });
        reader->calls.clear();
        connection->AttachPoll();
        EXPECT_EQ(connection->client(), nullptr);
        EXPECT_FALSE(connection->attachTimer().isActive());
        EXPECT_TRUE(delivered.isEmpty());
        EXPECT_EQ(Label1->text(), QString());
        EXPECT_TRUE(reader->calls.isEmpty()) << reader->calls.join('\n').toStdString();
        connection->AttachPoll();  // a tick that was already queued
        EXPECT_EQ(connection->client(), nullptr);
    }
}

}  // namespace
