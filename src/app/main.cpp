#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <stdexcept>

#include "app/autorun_entry.h"
#include "app/csetting.h"
#include "app/settings_path.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/transcript.h"
#include "skype/client_factory.h"
#include "skype/sim/scenario.h"
#include "speech/common_preferences.h"
#include "speech/file_routines.h"
#include "speech/speech_output.h"
#include "speech/voice/stream_text.h"

namespace {

// A command-line option, or else its environment variable.
QString optionOrEnvironment(const QCommandLineParser& parser, const QCommandLineOption& option,
                            const char* variable) {
    return parser.isSet(option) ? parser.value(option) : qEnvironmentVariable(variable);
}

// Attaches to the client and waits (at most a few seconds) for its contacts.
int countContacts(skype::Client& client) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (client.AttachStatus() != 0) {
            client.AttachClient(8, false);
        } else {
            for (const skype::GroupPtr& group : client.ContactGroups()) {
                if (group->type() == 2) {
                    return group->Users().Count();
                }
            }
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return -1;
}

// Widgets (and so speech, whose service is also a dialog) need a display.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Says once how many contacts there are, through the reader and in the program's own voice,
// and waits (at most a few seconds) until the voice has finished.
void announceReady(speech::SpeechOutput& speech, int contacts) {
    const QString text = QStringLiteral("Pellamor je připraven. Kontaktů %1.").arg(contacts);
    speech.bridge().ReaderConnect(true);
    speech.bridge().ReaderVoice(2, 0, QStringLiteral("Kontaktů %1").arg(contacts));
    speech.voice().SpeakStream(QStringLiteral("<v>") + speech::StreamSafe(text) + QLatin1Char('|'));
    QElapsedTimer waited;
    waited.start();
    while (speech.voice().IsTextBoxSpeaking() && waited.elapsed() < 8000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    speech.bridge().ReaderDisconnect();
}

}  // namespace

// For now the program finds its preferences and settings, connects to its client and
// reports what it found; the window and speech come next.
int main(int argc, char** argv) {
    const bool withWidgets = hasDisplay();
    std::unique_ptr<QCoreApplication> app = withWidgets
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pellamor"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    const QCommandLineOption clientOption(QStringLiteral("client"),
                                          QStringLiteral("sim, sim:SCENARIO.json or none"),
                                          QStringLiteral("CLIENT"));
    const QCommandLineOption controlOption(QStringLiteral("sim-control"),
                                           QStringLiteral("control socket of the simulated client"),
                                           QStringLiteral("PATH"));
    const QCommandLineOption transcriptOption(QStringLiteral("transcript"),
                                              QStringLiteral("write every outgoing call to FILE"),
                                              QStringLiteral("FILE"));
    const QCommandLineOption readerOption(QStringLiteral("reader"),
                                          QStringLiteral("speechd, silent or absent"),
                                          QStringLiteral("READER"));
    const QCommandLineOption engineOption(
        QStringLiteral("engine"), QStringLiteral("espeak or silent"), QStringLiteral("ENGINE"));
    const QCommandLineOption soundOption(
        QStringLiteral("sound"), QStringLiteral("canberra or silent"), QStringLiteral("SOUND"));
    parser.addOptions(
        {clientOption, controlOption, transcriptOption, readerOption, engineOption, soundOption});
    parser.process(*app);

    std::unique_ptr<platform::Transcript> transcript;
    const QString transcriptPath =
        optionOrEnvironment(parser, transcriptOption, "PELLAMOR_TRANSCRIPT");
    if (!transcriptPath.isEmpty()) {
        QString error;
        transcript = platform::Transcript::open(transcriptPath, &error);
        if (!transcript) {
            err << "Pellamor: " << transcriptPath << ": " << error << "\n";
        }
    }

    platform::Registry registry(platform::Registry::defaultFilePath());
    CommonPreferences common;
    InitCommon(common, registry, platform::shell::programDataFolder());

    const QString settingsPath = ResolveSettingsPath(InstallPath(common.InstallFolder));
    cSetting::Hooks hooks;
    hooks.programFolder = common.InstallFolder;
    hooks.writeAutorunEntry = [] { AutorunEntry(2, QCoreApplication::applicationFilePath()); };
    cSetting settings(std::move(hooks));
    settings.InitGeneral(settingsPath, QString());
    settings.Init(settingsPath, QString());
    out << "Pellamor: nastavení: " << settingsPath << "\n"
        << "  program data: " << common.InstallFolder << "\n"
        << "  registry file: " << registry.filePath() << "\n";
    out.flush();

    std::unique_ptr<skype::Client> client;
    try {
        skype::ClientOptions options;
        options.choice =
            skype::parseClientChoice(optionOrEnvironment(parser, clientOption, "PELLAMOR_CLIENT"));
        options.controlPath = optionOrEnvironment(parser, controlOption, "PELLAMOR_SIM_CONTROL");
        options.transcript = transcript.get();
        client = skype::createClient(options);
    } catch (const skype::sim::ScenarioError& e) {
        err << "Pellamor: " << e.message() << "\n";
        return 2;
    } catch (const skype::ClientError& e) {
        err << "Pellamor: no client (" << e.number() << ")\n";
        return 1;
    } catch (const std::exception& e) {
        err << "Pellamor: " << e.what() << "\n";
        return 2;
    }
    const int contacts = countContacts(*client);
    out << "  client: " << client->ClientVersion() << ", contacts: " << contacts << "\n";
    out.flush();

    if (!withWidgets) {
        out << "No display: speech, braille and the window need a desktop session.\n";
        return 0;
    }
    try {
        speech::SpeechOptions speechOptions;
        speechOptions.reader = optionOrEnvironment(parser, readerOption, "PELLAMOR_READER");
        speechOptions.engine = optionOrEnvironment(parser, engineOption, "PELLAMOR_ENGINE");
        speechOptions.sound = optionOrEnvironment(parser, soundOption, "PELLAMOR_SOUND");
        speechOptions.soundFolder = InstallPath(common.InstallFolder) + QStringLiteral("sound/");
        speechOptions.transcript = transcript.get();
        QString note;
        speech::SpeechOutput speech(speechOptions, settings, registry, common, &note);
        if (!note.isEmpty()) {
            err << "Pellamor: " << note << "\n";
            err.flush();
        }
        announceReady(speech, contacts);
    } catch (const std::invalid_argument& e) {
        err << "Pellamor: " << e.what() << "\n";
        return 2;
    }
    out << "Not built yet: the program window.\n";
    return 0;
}
