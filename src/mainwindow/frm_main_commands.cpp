// Menu commands of the main window itself.
#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "mainwindow/frm_main.h"
#include "platform/shell_folders.h"
#include "platform/step.h"
#include "resources/string_table.h"
#include "speech/common_preferences.h"
#include "speech/file_routines.h"
#include "speech/speech_output.h"

namespace mainwindow {

namespace {

constexpr int kHelpFailedText = 500;

}  // namespace

void frmMain::mnuHide_Click() {
    hideToTray();
}

void frmMain::mnuFileClose_Click() {
    LastTrayCommand = kTrayExit;
    HideOnClose = false;
    close();
}

// Opens the help page in the configured help viewer; when the registry names none, with the
// desktop's own handler for web pages. A viewer that cannot be started is reported.
void frmMain::mnuHelpOpen_Click() {
    const QString page =
        speech::InstallPath(deps_.preferences.InstallFolder) +
        platform::shell::nativeRelativePath(QStringLiteral("help\\ornet\\dovrell.htm"));
    bool started = false;
    const QString viewer = deps_.preferences.HelpViewerPath;
    if (deps_.preferences.HelpViewerConfigured) {
        const QFileInfo program(viewer);
        started =
            program.isFile() && program.isExecutable() && QProcess::startDetached(viewer, {page});
    } else if (QFileInfo::exists(page)) {
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    }
    if (!started && speech_) {
        speech_->bridge().ReaderVoice(7, 1, resources::LoadResString(kHelpFailedText));
    }
}

void frmMain::mnuSettingNewsInfo_Click() {
    if (speech_) {
        platform::step([&] { speech_->voice().ShowVoiceDialog(); });
    }
}

// "Všechny kontakty": the contact list serves the View menu's filters.
void frmMain::mnuShowContacts_Click() {
    menus.mnuShowContacts->trigger();
}

}  // namespace mainwindow
