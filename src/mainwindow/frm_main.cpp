/*
 * Assembles the main window from helper objects. Each helper gets lambdas back into this window,
 * so it reads the reader, the client, the contact list and the exited flag when called, not when
 * built. Menus, picture buttons and key commands are wired to these helpers. The contact list and
 * its management appear only once speech output exists, and each new client object gets its
 * signals connected. On a close, WindowClosing chooses Cancel, Hide or Exit; the exit sequence
 * sets the exited flag first, saves settings, releases the reader, hook, tray and client, and
 * quits.
 */
#include "mainwindow/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/csetting.h"
#include "calls/calls.h"
#include "contacts/contact_details.h"
#include "contacts/contact_list.h"
#include "contacts/contact_management.h"
#include "mainwindow/client_connection.h"
#include "mainwindow/control_placement.h"
#include "mainwindow/help_page.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/main_view.h"
#include "mainwindow/picture_art.h"
#include "mainwindow/picture_button.h"
#include "mainwindow/spoken_tooltips.h"
#include "mainwindow/text_size.h"
#include "mainwindow/tray_icon.h"
#include "mainwindow/window_activation.h"
#include "mainwindow/window_closing.h"
#include "messages/messages.h"
#include "platform/debug_output.h"
#include "platform/key_hook.h"
#include "platform/single_instance.h"
#include "platform/step.h"
#include "presence/presence.h"
#include "skype/client.h"
#include "speech/speech_output.h"

namespace mainwindow {

frmMain::frmMain(Deps deps, QWidget* parent) : QMainWindow(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    // The window icon is drawn at run time from the same picture art as the buttons.
    setWindowIcon(QIcon(drawPicture(Picture::Call, QSize(64, 64), Qt::yellow, Qt::black)));
    // Widgets and menus must exist before createBehaviours, which holds references to them, and
    // before connectCommands, which connects them.
    widgets_ = createMainWidgets(*this);
    menus_ = buildMainMenus(menuBar());
    createBehaviours();
    connectCommands();
    resize(800, 600);
}

frmMain::~frmMain() {
    // The key filter is taken off the application before keys_ is destroyed with the other
    // members.
    qApp->removeEventFilter(keys_.get());
}

void frmMain::createBehaviours() {
    // These lambdas read speech_ and exited_ each time they are called, so helpers built now see
    // speech output and the exit once they happen.
    const auto reader = [this] { return this->reader(); };
    const auto speech = [this] { return speech_.get(); };
    const auto exited = [this] { return exited_; };
    const MainWidgets& w = widgets_;

    // tray_ is built before view_ and closing_, so its callbacks reach them only through this, at
    // the time they are called.
    tray_ = std::make_unique<TrayIcon>(
        TrayIcon::Deps{*this, *w.lstContact, [this] { view_->showWithStyle(); },
                       [this] {
                           if (contactList_) {
                               contactList_->Commmad_ShowContacts();
                           }
                       },
                       [this] { closing_->exitNow(); },
                       [this](int command) { closing_->setLastTrayCommand(command); },
                       [this] { closing_->setHideOnClose(true); }});
    view_ = std::make_unique<MainView>(
        MainView::Deps{*this, widgets_, deps_.settings, reader, [this] { return tray_->usable(); },
                       *menus_.mnuShowContacts, *menus_.mnuShowContactsChat});
    keys_ = std::make_unique<KeyPreview>(
        KeyPreview::Deps{*this, *menuBar(), *w.lstContact, *w.txtInfo, *w.txtInfoReceived,
                         [this](KeyCommand command) { runKeyCommand(command); }});
    // The close logic learns from keys_ whether the pending close is Alt+F4, and tells it when
    // that key has been dealt with.
    closing_ = std::make_unique<WindowClosing>(WindowClosing::Deps{
        *this, deps_.settings, deps_.preferences, reader,
        [this] { return keys_->closeRequestIsAltF4(); }, [this] { keys_->forgetKey(); }, exited});
    // A failed connection ends the program through closing_->exitNow.
    connection_ = std::make_unique<ClientConnection>(
        ClientConnection::Deps{deps_.makeClient, reader, deps_.preferences, *this, *w.Label1,
                               exited, [this] { closing_->exitNow(); }});
    activation_ = std::make_unique<WindowActivation>(WindowActivation::Deps{
        *this, speech, [this] { view_->showWithStyle(); }, *w.lstContact, *w.lstOpenContact,
        *w.txtInfoReceived, *w.txtInfo,
        [this] { return contactList_ ? contactList_->activationText() : QString(); }});
    tooltips_ = std::make_unique<SpokenTooltips>(reader);
    // TextSize checks each trial size with roomForTextSize and gets Layout as its callback.
    const std::array<QWidget*, 7> sized = w.textControls();
    textSize_ = std::make_unique<TextSize>(
        TextSize::Deps{deps_.settings,
                       {sized.begin(), sized.end()},
                       [this](int points) { return roomForTextSize(widgets_, points); },
                       [this] { Layout(); }});
    messages_ = std::make_unique<messages::Messages>(
        messages::Messages::Deps{speech, deps_.preferences, *this, *w.txtInfoReceived, *w.txtInfo,
                                 [this] { menus_.mnuViewEvents->trigger(); }});
    // Calls reaches the current client, the selected contact and the client version through
    // lambdas, because all of these change after construction.
    calls_ = std::make_unique<calls::Calls>(calls::Calls::Deps{
        [this] { return connection_->client(); },
        reader,
        speech,
        deps_.settings,
        *w.Label1,
        [this] { return contactList_ ? contactList_->selectedHandle() : QString(); },
        [this] { return connection_->clientVersion(); },
        deps_.radio,
        [this] { view_->bringUp(); },
        {}});
    presence_ = std::make_unique<presence::Presence>(
        presence::Presence::Deps{[this] { return contactList_.get(); }, *this});
    // Each client object that is created gets its signals connected in connectClient.
    connect(connection_.get(), &ClientConnection::clientCreated, this, &frmMain::connectClient);
}

void frmMain::connectClient(skype::Client* client) {
    // Call status and online status events go straight to calls_ and presence_.
    connect(client, &skype::Client::CallStatus, calls_.get(), &calls::Calls::CallStatus);
    connect(client, &skype::Client::OnlineStatus, presence_.get(),
            &presence::Presence::OnlineStatus);
}

// The system-wide keys: PageUp and PageDown for calls, stopping the speech, the show-window
// key. PageUp and PageDown are taken from other applications only while a call needs them.
void frmMain::installKeyHook() {
    // Does nothing without an install function; a second call keeps the first hook.
    if (!deps_.installHook || keyHook_) {
        return;
    }
    platform::KeyHookActions actions;
    actions.stopSpeech = [this] {
        if (speech_) {
            platform::step([&] { speech_->voice().StopStream(); });
        }
    };
    actions.isTextBoxSpeaking = [this] {
        bool speaking = false;
        if (speech_) {
            platform::step([&] { speaking = speech_->voice().IsTextBoxSpeaking(); });
        }
        return speaking;
    };
    actions.showWindow = [this] { view_->bringUp(); };
    actions.pageUp = [this] { return calls_->hookPageUp(); };
    actions.pageDown = [this] { return calls_->hookPageDown(); };
    keyHook_ = deps_.installHook(std::move(actions));
    // With a hook, the calls helper tells it which keys to take whenever that set changes.
    if (keyHook_) {
        connect(calls_.get(), &calls::Calls::takenKeysChanged, keyHook_.get(),
                &platform::KeyHook::setTakenKeys);
    }
}

// The contact list, once the reader bridge exists: it speaks through it.
void frmMain::createContactList() {
    // Needs speech_ for the bridge; a second call does nothing.
    if (!speech_ || contactList_) {
        return;
    }
    contacts::ContactList::Widgets widgets;
    widgets.window = this;
    widgets.lstContact = widgets_.lstContact;
    widgets.txtAddress = widgets_.txtAddress;
    widgets.Label1 = widgets_.Label1;
    widgets.filters = menus_.contactFilters();
    // One callback clears the connection's command line, after which startedHidden is false.
    contacts::ContactList::Deps deps{[this] { return connection_->client(); },
                                     speech_->bridge(),
                                     deps_.settings,
                                     deps_.preferences,
                                     {},
                                     [this] { view_->showContactView(); },
                                     [this] { connection_->clearCommandLine(); }};
    contactList_ = std::make_unique<contacts::ContactList>(widgets, std::move(deps));
    // The list fills when the connection reports that contacts were delivered.
    connect(connection_.get(), &ClientConnection::contactsDelivered, contactList_.get(),
            &contacts::ContactList::FillUsersList);
    // The details window and the management share the client lambda and the bridge; management
    // opens details through its callback.
    details_ =
        std::make_unique<contacts::ContactDetailsWindow>(contacts::ContactDetailsWindow::Deps{
            [this] { return connection_->client(); }, speech_->bridge(), deps_.preferences, this});
    management_ = std::make_unique<contacts::ContactManagement>(contacts::ContactManagement::Deps{
        [this] { return connection_->client(); }, speech_->bridge(), deps_.preferences,
        dialogValues_, *contactList_, *widgets_.lstContact, *this,
        [this](const QString& handle, const QString& name, int code) {
            details_->ContactDetails(handle, name, code);
        }});
    // Call goes to calls_, which fetches the selected handle itself. Every other action goes to
    // management_ with the chosen handle.
    connect(contactList_.get(), &contacts::ContactList::actionChosen, this,
            [this](contacts::ContactList::Action action, const QString& handle) {
                if (action == contacts::ContactList::Action::Call) {
                    calls_->Command_NewCall();
                } else {
                    management_->actionChosen(action, handle);
                }
            });
    // Connects a menu item to a ContactManagement slot, so these items do something only once the
    // contact list exists.
    const auto manage = [this](QAction* item, void (contacts::ContactManagement::*command)()) {
        connect(item, &QAction::triggered, management_.get(), command);
    };
    manage(menus_.mnuAddContact, &contacts::ContactManagement::mnuAddContact);
    manage(menus_.mnuBlockContact, &contacts::ContactManagement::mnuBlockContact);
    manage(menus_.mnuRemoveContact, &contacts::ContactManagement::mnuRemoveContact);
    manage(menus_.mnuRenameContact, &contacts::ContactManagement::mnuRenameContact);
    manage(menus_.mnuContactProperties, &contacts::ContactManagement::mnuContactProperties);
}

void frmMain::connectCommands() {
    const MainWidgets& w = widgets_;
    // Hovering a picture button speaks its text through the tooltips helper.
    for (PictureButton* button : w.pictures()) {
        connect(button, &PictureButton::hovered, this,
                [this](const QString& text) { tooltips_->SayImage(text); });
    }
    connect(menus_.mnuHide, &QAction::triggered, this, [this] { view_->hideToTray(); });
    connect(menus_.mnuFileClose, &QAction::triggered, this, [this] { closing_->fileClose(); });
    connect(menus_.mnuHelpOpen, &QAction::triggered, this,
            [this] { openHelpPage(deps_.preferences, reader()); });
    connect(menus_.mnuSettingNewsInfo, &QAction::triggered, this, [this] {
        if (speech_) {
            platform::step([&] { speech_->voice().ShowVoiceDialog(); });
        }
    });
    connect(menus_.mnuCallNew, &QAction::triggered, this, [this] { calls_->Command_NewCall(); });
    connect(menus_.mnuCallReceive, &QAction::triggered, this,
            [this] { calls_->CallAction_Receive(); });
    connect(menus_.mnuCallHangUp, &QAction::triggered, this,
            [this] { calls_->CallAction_Abort(); });
    // PictExit goes through File > Close, so the button and the menu share one close path.
    connect(w.PictExit, &QToolButton::clicked, menus_.mnuFileClose, &QAction::trigger);
    connect(w.PictLarger, &QToolButton::clicked, this, [this] { textSize_->CommandLarger(); });
    connect(w.PictSmaller, &QToolButton::clicked, this, [this] { textSize_->CommandSmaller(); });
    // (mnuShowContacts and the other filters are served by the contact list.)
    connect(w.PictFind, &QToolButton::clicked, menus_.mnuShowContacts, &QAction::trigger);
    // The remaining buttons run commands that arrive with messages and history.
    connect(w.PictLeft, &QToolButton::clicked, menus_.mnuCallNew, &QAction::trigger);
    // The call and message buttons trigger their menu items instead of calling helpers directly.
    connect(w.PictRight, &QToolButton::clicked, menus_.mnuCallReceive, &QAction::trigger);
    connect(w.PictRefresh, &QToolButton::clicked, menus_.mnuCallHangUp, &QAction::trigger);
    connect(w.PictOpen, &QToolButton::clicked, menus_.mnuMessageNew, &QAction::trigger);
    connect(w.PictRead, &QToolButton::clicked, menus_.mnuViewEvents, &QAction::trigger);
}

// Dispatches the key preview's commands; None and Swallow do nothing here.
void frmMain::runKeyCommand(KeyCommand command) {
    switch (command) {
        case KeyCommand::None:
        case KeyCommand::Swallow:
            return;
        case KeyCommand::CloseWindow:
            // Without a window manager nobody else turns Alt+F4 into a close request.
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        case KeyCommand::ReturnToContacts:
            // Only while visible; a hidden window stays hidden.
            if (isVisible()) {
                view_->returnToContactList();
            }
            return;
        case KeyCommand::ContactProperties:
            menus_.mnuContactProperties->trigger();
            return;
        case KeyCommand::ContactAction:
            if (contactList_) {
                contactList_->lstContact_DblClick();
            }
            return;
        case KeyCommand::HangUp:
            menus_.mnuCallHangUp->trigger();
            return;
        case KeyCommand::OpenMenuBar:
            // Opens the menu bar with File active.
            menuBar()->setActiveAction(menus_.mnuFile->menuAction());
            return;
        case KeyCommand::RemoveContact:
            menus_.mnuRemoveContact->trigger();
            return;
        case KeyCommand::Larger:
            textSize_->CommandLarger();
            return;
        case KeyCommand::Smaller:
            textSize_->CommandSmaller();
            return;
        case KeyCommand::Read:
            messages_->CommandRead();
            return;
    }
}

// Null until speech output exists.
speech::ReaderBridge* frmMain::reader() const {
    return speech_ ? &speech_->bridge() : nullptr;
}

void frmMain::Layout() {
    placeControls(widgets_);
}

void frmMain::debugLine(const QString& stage) {
    platform::OutputDebugString(QStringLiteral("frmMain.Load ") + stage);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Each resize places the controls anew in the new client area.
    Layout();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only activation changes matter here.
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    // On gaining activation, messages are told and the focused control is announced. On losing it,
    // only messages are told.
    if (isActiveWindow()) {
        messages_->windowActivated();
        activation_->announceFocusedControl();
    } else {
        messages_->windowDeactivated();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Once exited, a close is accepted without asking anything.
    if (exited_) {
        event->accept();
        return;
    }
    switch (closing_->onCloseRequest()) {
        case CloseOutcome::Cancel:
            event->ignore();
            return;
        // The close is ignored, so the window lives on and only goes to the tray.
        case CloseOutcome::Hide:
            event->ignore();
            view_->hideToTray();
            return;
        // The exit sequence runs before the event is accepted.
        case CloseOutcome::Exit:
            exitSequence();
            event->accept();
            return;
    }
}

void frmMain::exitNow() {
    closing_->exitNow();
}

void frmMain::finishNow() {
    // exited_ keeps the sequence from running a second time.
    if (!exited_) {
        exitSequence();
    }
}

// Saves the same two settings groups as the exit sequence, without exiting, each in its own step.
void frmMain::saveSessionSettings() {
    platform::step([&] { deps_.settings.SaveRSSSettings(); });
    platform::step([&] { deps_.settings.SaveGeneralSetting(SettingsPath); });
}

void frmMain::exitSequence() {
    using platform::step;
    // Set first, so the connection's poll (through attachGone) and other exited lambdas see the
    // exit after any later processEvents.
    exited_ = true;
    // The poll and the other helpers stop before anything they use is released.
    connection_->stop();
    messages_->stop();
    calls_->stop();
    activation_->stop();
    // RSS settings are saved now; general settings are saved only after the speech window has been
    // closed and unloaded.
    step([&] { deps_.settings.SaveRSSSettings(); });
    if (keyHook_) {
        step([&] { keyHook_->RemoveKeyboardHook(); });
    }
    // The dialogs and the speech service window.
    if (speech_) {
        step([&] {
            // Closing the form unloads it; asking for form() again would load it anew.
            if (speech_->voice().isLoaded()) {
                speech_->voice().form().close();
            }
            if (speech_->voice().isLoaded()) {
                speech_->voice().form().Unload();
            }
        });
    }
    step([&] { deps_.settings.SaveGeneralSetting(SettingsPath); });
    if (speech_) {
        // The reader is disconnected and then cleared from the bridge, so reader() still returns
        // the bridge but it holds no reader.
        step([&] { speech_->bridge().ReaderDisconnect(); });
        step([&] { speech_->bridge().setReader(nullptr); });
    }
    // The key filter stops receiving application events before the window goes away.
    qApp->removeEventFilter(keys_.get());
    if (deps_.instance) {
        step([&] { deps_.instance->withdraw(); });
    }
    step([&] { tray_->removeIcon(); });
    // The client is shut down as well only when the CloseSkype setting is 1.
    connection_->release(deps_.settings.CloseSkype() == 1);
    // An injected quit function wins. Otherwise the application quits from the event loop once the
    // current event returns.
    if (deps_.quit) {
        deps_.quit();
    } else {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

}  // namespace mainwindow
