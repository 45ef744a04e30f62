/*
 * Builds the path of the help page under the install folder, opens it with the configured viewer
 * or else the desktop's handler, and speaks a failure message through the reader when neither
 * starts. The configured viewer is started detached, so the program does not wait for it to exit.
 */
#include "mainwindow/help_page.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/shell_folders.h"
#include "resources/string_table.h"
#include "speech/common_preferences.h"
#include "speech/file_routines.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace mainwindow {

namespace {

constexpr int kHelpFailedText = 500;

}  // namespace

void openHelpPage(const speech::CommonPreferences& preferences, speech::ReaderBridge* reader) {
    const QString page =
        speech::InstallPath(preferences.InstallFolder) +
        platform::shell::nativeRelativePath(QStringLiteral("help\\ornet\\dovrell.htm"));
    bool started = false;
    const QString viewer = preferences.HelpViewerPath;
    // With a viewer configured, the viewer must be an existing executable file; the page's own
    // existence is not checked. Without one, the page must exist before the desktop handler is
    // asked.
    if (preferences.HelpViewerConfigured) {
        const QFileInfo program(viewer);
        started =
            program.isFile() && program.isExecutable() && QProcess::startDetached(viewer, {page});
    } else if (QFileInfo::exists(page)) {
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    }
    // A failure with a null reader is silent.
    if (!started && reader) {
        reader->ReaderVoice(speech::kVoiceHelpText, speech::kHelpTextParam,
                            resources::LoadResString(kHelpFailedText));
    }
}

}  // namespace mainwindow
