#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "mainwindow/main_widgets.h"
#include "mainwindow/window_activation.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/silent_speech.h"
#include "support/two_contacts.h"

namespace {

// The window activation over the main window's real controls and contact list, with an
// attached simulated client, a silent speech output and a recording screen reader.
class ActivationWithContactsTest : public ::testing::Test {
  protected:
    ActivationWithContactsTest() {
        settings.setShowContactsFilter(1);  // all contacts, as in a new settings file
        client.setDelayScale(0.0);
        client.AttachClient(8, false);
        window.setObjectName(QStringLiteral("frmMain"));
        contacts::ContactList::Widgets controls;
        controls.window = &window;
        controls.lstContact = widgets.lstContact;
        controls.txtAddress = widgets.txtAddress;
        controls.Label1 = widgets.Label1;
        list = std::make_unique<contacts::ContactList>(
            controls, contacts::ContactList::Deps{[this] { return &client; },
                                                  speech->bridge(),
                                                  settings,
                                                  preferences,
                                                  {},
                                                  [] {},
                                                  [] {}});
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    SilentSpeech output;
    speech::SpeechOutput* speech = output.speech.get();
    speech::CommonPreferences& preferences = output.preferences;
    app::cSetting& settings = output.settings;
    RecordingReader* reader = output.reader;
    skype::sim::SimClient client{
        skype::sim::parseScenario(kTwoContactsScenario, QStringLiteral("test")), nullptr};
    QMainWindow window;
    mainwindow::MainWidgets widgets = mainwindow::createMainWidgets(window);
    std::unique_ptr<contacts::ContactList> list;
    mainwindow::WindowActivation activation{mainwindow::WindowActivation::Deps{
        window, [this] { return speech; }, [this] { window.show(); }, *widgets.lstContact,
        *widgets.lstOpenContact, *widgets.txtInfoReceived, *widgets.txtInfo,
        [this] { return list->activationText(); }}};
};

// Back in the window with the focus in the contact list, the screen reader is told the
// selected contact, in the window's name; a list a refresh left without selection while the
// window was away first selects again the contact it had.
TEST_F(ActivationWithContactsTest, ActivationAnnouncesTheFocusedContact) {
    // The client delivers its contacts a moment after the attach.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.ContactGroups().Count() > 0; }, 2000));
    list->FillUsersList();
    ASSERT_EQ(widgets.lstContact->count(), 2);
    ASSERT_EQ(window.focusWidget(), widgets.lstContact);
    QTest::keyClick(widgets.lstContact, Qt::Key_Down);
    ASSERT_EQ(widgets.lstContact->currentRow(), 1);
    // Nothing refreshes the list in the background yet: the refresh and the selection it
    // loses are done here.
    list->setBackgroundRefresh(true);
    list->RefreshKeepingSelection();
    list->setBackgroundRefresh(false);
    widgets.lstContact->setCurrentRow(-1);
    reader->calls.clear();
    activation.announceFocusedControl();
    EXPECT_EQ(widgets.lstContact->currentRow(), 1);
    EXPECT_TRUE(reader->calls.contains(
        QStringLiteral("FocusVoice|Pellamor|Petr Svoboda Online|lstContact|frmMain|0|0|1|0")))
        << reader->calls.join('\n').toStdString();
}

}  // namespace
