/*
 * This is the program's entry point. It refuses to start without a display, turns on Qt
 * accessibility, builds the application and reads each option from the command line or else from
 * its environment variable. Settings, registry, preferences, single-instance guard, MPRIS radio
 * and clock live as locals in main and go to the main window by reference in frmMain::Deps. The
 * keyboard hook, speech output and client are factories that run only when the window calls them.
 * After Form_Load succeeds, the termination-signal and session-end handlers are set up and the
 * event loop runs.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/autorun_entry.h"
#include "app/csetting.h"
#include "app/program_caption.h"
#include "mainwindow/client_connection.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/session_end.h"
#include "platform/key_hook.h"
#include "platform/mpris_radio.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/single_instance.h"
#include "platform/step.h"
#include "platform/termination_signals.h"
#include "platform/tick_clock.h"
#include "platform/transcript.h"
#include "skype/client.h"
#include "skype/client_factory.h"
#include "speech/common_preferences.h"
#include "speech/file_routines.h"
#include "speech/speech_output.h"

namespace {

// A command-line option, or else its environment variable.
QString optionOrEnvironment(const QCommandLineParser& parser, const QCommandLineOption& option,
                            const char* variable) {
    // The option wins even when it is given an empty value; the variable is read only when the
    // option is absent. For example, --reader=speechd with PELLAMOR_READER=silent gives speechd,
    // and an unset variable gives an empty text, meaning the default.
    return parser.isSet(option) ? parser.value(option) : qEnvironmentVariable(variable);
}

// A variable that is set but empty counts as absent. QT_QPA_PLATFORM alone is enough, so a run on
// a platform such as offscreen passes this check without X or Wayland.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Empty when `value` is one of `known` (or empty, for the default); else the error text.
QString checkChoice(const char* option, const QString& value, const QStringList& known) {
    // QStringList::contains compares case-sensitively here, so --engine=Espeak is rejected.
    if (value.isEmpty() || known.contains(value)) {
        return {};
    }
    // Gives, for example, "--sound=alsa: use canberra, silent"; parseOptions appends the texts
    // from its three checks into one error.
    return QStringLiteral("--%1=%2: use %3")
        .arg(QString::fromLatin1(option), value, known.join(QStringLiteral(", ")));
}

struct Options {
    // The arguments that are not our own options; "/h" is looked for only in them, so a
    // path given to an option ("--transcript=/home/...") never starts the program hidden.
    QString commandLine;
    // Not checked here; the client and control values go unchanged into the client options when
    // makeClient runs.
    QString client;
    QString control;
    // Empty means no transcript is opened.
    QString transcript;
    // Only reader, engine and sound are filled by parseOptions; main fills in transcript and
    // soundFolder later.
    speech::SpeechOptions speech;
};

// Parses the command line; exits with a message for an unknown backend.
Options parseOptions(QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pellamor. /h starts hidden in the tray."));
    parser.addHelpOption();
    const QCommandLineOption client(QStringLiteral("client"),
                                    QStringLiteral("sim, sim:SCENARIO.json or none"),
                                    QStringLiteral("CLIENT"));
    const QCommandLineOption control(QStringLiteral("sim-control"),
                                     QStringLiteral("control socket of the simulated client"),
                                     QStringLiteral("PATH"));
    const QCommandLineOption transcript(QStringLiteral("transcript"),
                                        QStringLiteral("write every outgoing call to FILE"),
                                        QStringLiteral("FILE"));
    const QCommandLineOption reader(QStringLiteral("reader"),
                                    QStringLiteral("speechd, silent or absent"),
                                    QStringLiteral("READER"));
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("espeak or silent"),
                                    QStringLiteral("ENGINE"));
    const QCommandLineOption sound(QStringLiteral("sound"), QStringLiteral("canberra or silent"),
                                   QStringLiteral("SOUND"));
    parser.addOptions({client, control, transcript, reader, engine, sound});
    // QCommandLineParser::process handles --help and unknown options itself, printing a message
    // and ending the program before the lines below run.
    parser.process(app);

    Options options;
    // Only the positional arguments remain here, joined by spaces; "pellamor --reader=silent /h"
    // gives "/h".
    options.commandLine = parser.positionalArguments().join(QLatin1Char(' '));
    options.client = optionOrEnvironment(parser, client, "PELLAMOR_CLIENT");
    options.control = optionOrEnvironment(parser, control, "PELLAMOR_SIM_CONTROL");
    options.transcript = optionOrEnvironment(parser, transcript, "PELLAMOR_TRANSCRIPT");
    options.speech.reader = optionOrEnvironment(parser, reader, "PELLAMOR_READER");
    options.speech.engine = optionOrEnvironment(parser, engine, "PELLAMOR_ENGINE");
    options.speech.sound = optionOrEnvironment(parser, sound, "PELLAMOR_SOUND");
    QString error = checkChoice(
        "reader", options.speech.reader,
        {QStringLiteral("speechd"), QStringLiteral("silent"), QStringLiteral("absent")});
    error += checkChoice("engine", options.speech.engine,
                         {QStringLiteral("espeak"), QStringLiteral("silent")});
    error += checkChoice("sound", options.speech.sound,
                         {QStringLiteral("canberra"), QStringLiteral("silent")});
    if (!error.isEmpty()) {
        QTextStream(stderr) << "Pellamor: " << error << "\n";
        // Exit code 2 marks a usage error, apart from the 1 returned for a missing display or a
        // failed client and the 0 returned for a later instance.
        std::exit(2);
    }
    return options;
}

// With PELLAMOR_STARTUP_PROBE set, reports on standard error when the attach poll first
// ticks ("probe: attach poll"), when the client has granted access and delivered its
// groups ("probe: attached") and when the contact list has been filled with a contact
// selected in the focused list, which is when the first contact is announced
// ("probe: announced"); then ends without saving anything (start-up benchmark).
void installStartupProbe(mainwindow::frmMain& window) {
    // The probe is installed only when the variable is set and non-empty; otherwise no connection
    // or timer is added.
    if (qEnvironmentVariableIsEmpty("PELLAMOR_STARTUP_PROBE")) {
        return;
    }
    struct Seen {
        bool poll = false;
        bool attached = false;
        bool announced = false;
    };
    // The three lambdas, on different signals, share one record, and they outlive this function;
    // shared ownership keeps the record alive as long as any of them exists.
    auto seen = std::make_shared<Seen>();
    const auto report = [seen](const char* line) {
        std::fputs(line, stderr);
        std::fflush(stderr);
        // The program ends only once all three flags are set, in whatever order; each report
        // checks all three after printing.
        if (seen->poll && seen->attached && seen->announced) {
            QCoreApplication::exit(0);
        }
    };
    QObject::connect(&window.connection().attachTimer(), &QTimer::timeout, &window, [seen, report] {
        // Only the first tick of the attach timer is reported, and later ticks do nothing.
        if (!seen->poll) {
            seen->poll = true;
            report("probe: attach poll\n");
        }
    });
    QObject::connect(
        &window.connection(), &mainwindow::ClientConnection::contactsDelivered, &window,
        [&window, seen, report] {
            // Queued: the contact list fills itself in the same signal, after this
            // slot.
            QTimer::singleShot(0, &window, [&window, seen, report] {
                // currentRow() is -1 when no row is selected. A delivery with no selection reports
                // nothing, and a later delivery can still report. No flag stops a repeat, so
                // "probe: announced" can print more than once.
                if (window.findChild<QListWidget*>(QStringLiteral("lstContact"))->currentRow() >=
                    0) {
                    seen->announced = true;
                    report("probe: announced\n");
                }
            });
        });
    // Parented to the window, so it is deleted with it; the 1 ms interval makes the readiness
    // check run on nearly every event-loop pass.
    auto* watch = new QTimer(&window);
    watch->setInterval(1);
    QObject::connect(watch, &QTimer::timeout, &window, [&window, watch, seen, report] {
        skype::Client* client = window.connection().client();
        bool ready = false;
        platform::step([&] {
            // The short-circuit means a null client is never dereferenced. Readiness needs
            // AttachStatus 0 and at least one group.
            ready = client && client->AttachStatus() == 0 && client->GroupList().Count() > 0;
        });
        if (ready) {
            // The timer is stopped first, so "attached" is set and printed once.
            watch->stop();
            seen->attached = true;
            report("probe: attached\n");
        }
    });
    watch->start();
}

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fputs(
            "Pellamor needs a display. Without a desktop, run it under a virtual X "
            "server:\n  xvfb-run -a scripts/run\n",
            stderr);
        // Returns before QApplication is built, so nothing Qt-related has been started.
        return 1;
    }
    // Screen readers find the program's windows even without a desktop session.
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        // Set only when unset or empty, so a value the user chose is kept. It is done before the
        // QApplication exists.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(app::kCaption));
    // The program lives on in the tray when its window is hidden; it ends only by its exit
    // sequence.
    QApplication::setQuitOnLastWindowClosed(false);
    Options options = parseOptions(app);

    // A transcript that cannot be opened only prints a warning. The pointer stays null, and the
    // null .get() goes to speech and client, which then run without a transcript.
    std::unique_ptr<platform::Transcript> transcript;
    if (!options.transcript.isEmpty()) {
        QString error;
        transcript = platform::Transcript::open(options.transcript, &error);
        if (!transcript) {
            QTextStream(stderr) << "Pellamor: " << options.transcript << ": " << error << "\n";
        }
    }

    platform::Registry registry(platform::Registry::defaultFilePath());
    speech::CommonPreferences preferences;
    const QString dataFolder = platform::shell::programDataFolder();
    app::cSetting::Hooks hooks;
    hooks.programFolder = dataFolder;
    // Captures nothing and reads the executable's path only when the settings call the hook.
    hooks.writeAutorunEntry = [] { app::AutorunEntry(2, QCoreApplication::applicationFilePath()); };
    // readerVoiceName is left empty here; setReaderVoiceName is the way to supply it later.
    app::cSetting settings(std::move(hooks));
    platform::SingleInstance instance;
    platform::MprisRadio radio(QDBusConnection::sessionBus());
    const platform::SteadyTickClock clock;

    options.speech.transcript = transcript.get();
    mainwindow::frmMain::Deps deps{settings, registry, preferences, dataFolder, options.commandLine,
                                   nullptr,  nullptr,  &instance,   {},         {},
                                   &radio};
    // Captures the clock by reference. The clock is a local in main, declared before the window,
    // so it outlives any hook the window installs.
    deps.installHook = [&clock](platform::KeyHookActions actions) {
        return platform::installKeyboardHook(clock, std::move(actions));
    };
    // Captures by reference and computes soundFolder at call time from preferences.InstallFolder,
    // so the folder matches the preferences as they stand when the window asks. A note is printed
    // but is not fatal.
    deps.makeSpeech = [&]() {
        QString note;
        options.speech.soundFolder =
            speech::InstallPath(preferences.InstallFolder) + QStringLiteral("sound/");
        auto speech = std::make_unique<speech::SpeechOutput>(options.speech, settings, registry,
                                                             preferences, &note);
        if (!note.isEmpty()) {
            QTextStream(stderr) << "Pellamor: " << note << "\n";
        }
        return speech;
    };
    deps.makeClient = [&]() {
        skype::ClientOptions client;
        client.choice = skype::parseClientChoice(options.client);
        client.controlPath = options.control;
        client.transcript = transcript.get();
        try {
            return skype::createClient(client);
        } catch (const std::exception& error) {
            QTextStream(stderr) << "Pellamor: " << error.what() << "\n";
            throw;
        }
    };

    // Declared after settings, registry, preferences, transcript, instance, radio and clock, so it
    // is destroyed before them, and the references it holds stay valid for its whole life.
    mainwindow::frmMain window(std::move(deps));
    installStartupProbe(window);
    if (!window.Form_Load()) {
        return 0;  // a later instance: the first one has been asked to come up
    }
    if (window.exited()) {
        return 1;  // the client could not be started
    }
    // Created only after a successful load, and both live until exec returns. SessionEnd gets the
    // exit, finish and save-settings callbacks in that order.
    platform::TerminationSignals termination;
    mainwindow::SessionEnd sessionEnd(
        {[&window] { window.exitNow(); }, [&window] { window.finishNow(); },
         [&window] { window.saveSessionSettings(); }},
        &termination);
    return QApplication::exec();
}
