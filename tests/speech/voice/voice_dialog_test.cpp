/*
 * Checks the voice form's choice of voice at load, its dialog with a voice list and rate, volume
 * and pitch bars, and the VoiceService that owns the form. All of this runs against the fixture's
 * fake engine, a fake screen reader and a settings file. Loading initialises the engine, lists
 * voices, selects one and applies rate and volume. Moving a bar changes the setting and, except
 * for pitch, the engine, and the reader speaks only while the dialog is shown. OK or Enter writes
 * the file while Storno or Escape does not, and closing the window unloads the form until the
 * service needs it again.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

#include "speech/voice/voice_service.h"
#include "voice_fixture.h"

namespace {

// The stored settings. Tests compare the file against this exact text to show whether it was
// rewritten.
const QByteArray kIni = "[Voice]\nName=eSpeak Eliška\nVolume=80\nRate=0\nPith=-3\n";
// The registry key under which a test writes the screen reader's voice name for Load to find.
const QString kOrnatKey = QStringLiteral("Software\\Korvath\\OrnatVoice");

// ---------------------------------------------------------------------------------------
// Choosing the voice at load

class FindVoiceTest : public VoiceFixture {};

TEST_F(FindVoiceTest, FindVoicePrefersTheScreenReadersVoiceThenCzechVoices) {
    const QStringList czech = {"Zuzana cs", "Eliška cs", "Jakub cs"};
    // Outcomes in these cases: a reader name contained in a listed voice picks the first such
    // voice, so "cs" picks "Zuzana cs", and case must match. A missing, empty or numeric value
    // picks the first listed voice. An unmatched name falls back to the last voice containing
    // "cs", or to none when no voice contains it.
    const struct {
        std::optional<platform::RegistryValue> readerVoice;
        QStringList voices;
        QString expected;
    } cases[] = {
        {QStringLiteral("Eliška"), czech, "Eliška cs"},
        {QStringLiteral("cs"), czech, "Zuzana cs"},
        {std::nullopt, {"English", "Jakub cs"}, "English"},
        {QString(), {"English", "Jakub cs"}, "English"},
        {quint32{7}, {"English", "Jakub cs"}, "English"},  // a number is no voice name
        {QStringLiteral("Nikdo"), czech, "Jakub cs"},
        {QStringLiteral("eliška"), {"Zuzana cs", "Eliška cs"}, "Eliška cs"},  // case counts
        {QStringLiteral("Nikdo"), {"Zuzana cs", "English"}, "Zuzana cs"},
        {QStringLiteral("Nikdo"), {"English", "Deutsch"}, QString()},
        {QStringLiteral("Nikdo"), {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Deleted before each case so the previous case's value cannot leak in.
        registry.deleteValue(kOrnatKey, QStringLiteral("VoiceName"));
        if (c.readerVoice) {
            if (const auto* text = std::get_if<QString>(&*c.readerVoice)) {
                registry.writeString(kOrnatKey, QStringLiteral("VoiceName"), *text);
            } else {
                registry.writeDword(kOrnatKey, QStringLiteral("VoiceName"),
                                    std::get<quint32>(*c.readerVoice));
            }
        }
        engine.voices = c.voices;
        engine.calls.clear();
        // The saved name is cleared so the choice comes from the registry and the voice list.
        settings.setVoiceName(QString());
        speech::frmVoice form(deps());
        form.Load();
        EXPECT_EQ(settings.VoiceName(), c.expected);
        // A chosen voice is expected to be selected twice during load, and nothing is selected
        // when no voice is found.
        EXPECT_EQ(engine.count("EngineSelectVoice"), c.expected.isEmpty() ? 0 : 2);
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(engine.calls.contains("EngineSelectVoice|" + c.expected));
        }
        form.Unload();
    }
}

TEST_F(FindVoiceTest, SavedVoiceIsSelectedOnlyWhenTheEngineHasItExactly) {
    // "eSpeak" is only a prefix of a listed voice and "english" differs in case from one. Since
    // neither matches exactly, nothing is selected and the saved name stays as it is.
    for (const QString& saved : {QStringLiteral("eSpeak"), QStringLiteral("english")}) {
        settings.setVoiceName(saved);
        engine.calls.clear();
        speech::frmVoice form(deps());
        form.Load();
        EXPECT_EQ(engine.count("EngineSelectVoice"), 0);
        EXPECT_EQ(settings.VoiceName(), saved);
        form.Unload();
    }
}

// ---------------------------------------------------------------------------------------
// The dialog

class VoiceDialogTest : public VoiceFixture {
  protected:
    VoiceDialogTest() { loadSettings(kIni); }

    template <typename T>
    static T* child(QWidget& form, const char* name) {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void showActive(QWidget& form) {
        form.show();
        form.activateWindow();
        // A fatal assertion only returns from this helper, so a window that never activates fails
        // the test without stopping the caller.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST_F(VoiceDialogTest, LoadAppliesTheSettingsAndSaysNothingWhileHidden) {
    speech::frmVoice form(deps());
    form.Load();
    // Load order: initialise the engine, list its voices, select the saved voice, apply rate and
    // volume, then enable notifications.
    EXPECT_EQ(engine.calls.mid(0, 6),
              (QStringList{"EngineInit", "EngineEnumVoices|", "EngineSelectVoice|eSpeak Eliška",
                           "EngineSetRate|0", "EngineSetVolume|80", "EngineSetNotify|1"}));
    auto* list = child<QListWidget>(form, "VoiceList");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentItem()->text(), "eSpeak Eliška");
    // Rate 0 sits at 50, the middle of the bar, and pitch -3 sits at 35. Each unit is 5 positions
    // around 50.
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Rate")->value(), 50);
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Volume")->value(), 80);
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Pitch")->value(), 35);
    EXPECT_EQ(settings.Pitch(), -3);
    EXPECT_EQ(settings.Volume(), 80);
    // The dialog is hidden, so nothing goes to the screen reader.
    EXPECT_TRUE(reader->calls.isEmpty());
    form.Unload();
}

TEST_F(VoiceDialogTest, WindowControlsCarryTheirNamesIdsAndColours) {
    // Colours keep red in the low byte, as the expected values below show: 0x0000FFFF becomes
    // (255, 255, 0) and 0x00800000 becomes (0, 0, 128).
    preferences.UiForeColor = 0x0000FFFF;  // yellow
    preferences.UiBackColor = 0x00800000;  // dark blue
    speech::frmVoice form(deps());
    EXPECT_EQ(form.windowTitle(), "Nastavení čtení nových zpráv");
    EXPECT_EQ(form.property("userData").toInt(), 2116);
    const struct {
        const char* control;
        int id;
        const char* label;
        const char* caption;
    } controls[] = {
        {"VoiceList", 1, "lblList", "Hlasy:"},
        {"HScroll_Volume", 2, "lbl_Vol", "Hlasitost:"},
        {"HScroll_Rate", 3, "lbl_Rate", "Rychlost:"},
        {"HScroll_Pitch", 4, "lbl_Pitch", "Výška:"},
        {"cmdOK", 5, nullptr, "OK"},
        {"cmdCancel", 6, nullptr, "Storno"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        auto* control = child<QWidget>(form, c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->property("controlId").toInt(), c.id);
        if (c.label) {
            auto* label = child<QLabel>(form, c.label);
            EXPECT_EQ(label->text(), c.caption);
            EXPECT_EQ(label->buddy(), control);
            // The caption becomes the control's own accessible name, while the label's accessible
            // name stays empty.
            EXPECT_TRUE(label->accessibleName().isEmpty());
            EXPECT_EQ(control->accessibleName(), c.caption);
        } else {
            EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), c.caption);
        }
    }
    const auto* rate = child<QScrollBar>(form, "HScroll_Rate");
    // A single step of 5 is one rate unit, and a page step of 10 is two units.
    EXPECT_EQ(rate->singleStep(), 5);
    EXPECT_EQ(rate->pageStep(), 10);
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Volume")->singleStep(), 1);
    auto* list = child<QListWidget>(form, "VoiceList");
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(child<QLabel>(form, "lbl_Rate")->palette().color(QPalette::WindowText),
              QColor(255, 255, 0));
    EXPECT_EQ(form.font().pointSize(), 20);
}

TEST_F(VoiceDialogTest, SmallRateStepChangesTheRateByOneAndSaysThePosition) {
    auto form = loadedForm();
    showActive(*form);
    reader->calls.clear();  // the list took the focus on showing
    auto* rate = child<QScrollBar>(*form, "HScroll_Rate");
    rate->setFocus();
    // Focusing the bar announces its label, then its position with a leading space, then the
    // control and form names.
    EXPECT_EQ(reader->calls, QStringList{"FocusVoice|Rychlost:| 50|HScroll_Rate|frmVoice|0|1|1|0"});
    reader->calls.clear();
    // Right moves 50 to 55, which is rate 1. The engine gets the new rate at once and the reader
    // says the position.
    QTest::keyClick(rate, Qt::Key_Right);
    EXPECT_EQ(settings.Rate(), 1);
    EXPECT_EQ(engine.calls, QStringList{"EngineSetRate|1"});
    EXPECT_EQ(reader->calls, QStringList{"Voice|2|0| 55"});
    QTest::keyClick(rate, Qt::Key_Up);
    QTest::keyClick(rate, Qt::Key_PageUp);
    // Up takes 55 back to 50, and PageUp moves on to 40, which is rate -2.
    EXPECT_EQ(rate->value(), 40);
    EXPECT_EQ(settings.Rate(), -2);
    EXPECT_EQ(reader->calls.last(), "Voice|2|0| 40");
}

TEST_F(VoiceDialogTest, BarPositionsMapToSettings) {
    auto form = loadedForm();
    // Positions map to units of 5 around 50, rounded to the nearest unit: 52 is 0.4 so 0, 53 is
    // 0.6 so 1, and 3 is -9.4 so -9. Pitch 2 gives -10 and 63 gives 3. Volume is taken as it is,
    // and pitch changes send no engine call.
    const struct {
        const char* bar;
        int position;
        qint32 (app::cSetting::*setting)() const;
        qint32 expected;
        const char* engineCall;
    } cases[] = {
        {"HScroll_Rate", 52, &app::cSetting::Rate, 0, "EngineSetRate|0"},
        {"HScroll_Rate", 53, &app::cSetting::Rate, 1, "EngineSetRate|1"},
        {"HScroll_Rate", 0, &app::cSetting::Rate, -10, "EngineSetRate|-10"},
        {"HScroll_Rate", 3, &app::cSetting::Rate, -9, "EngineSetRate|-9"},
        {"HScroll_Rate", 100, &app::cSetting::Rate, 10, "EngineSetRate|10"},
        {"HScroll_Volume", 37, &app::cSetting::Volume, 37, "EngineSetVolume|37"},
        {"HScroll_Pitch", 2, &app::cSetting::Pitch, -10, nullptr},
        {"HScroll_Pitch", 63, &app::cSetting::Pitch, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        engine.calls.clear();
        child<QScrollBar>(*form, c.bar)->setValue(c.position);
        EXPECT_EQ((settings.*c.setting)(), c.expected);
        EXPECT_EQ(engine.calls, c.engineCall ? QStringList{c.engineCall} : QStringList{});
    }
    EXPECT_TRUE(reader->calls.isEmpty());  // hidden: nothing is said

    // The pitch goes with the next utterance.
    form->SpeakStream(QStringLiteral("<v>x"));
    // The new pitch of 3 shows up only in the element heading the next utterance.
    EXPECT_EQ(engine.spoken().last(), "<pitch absmiddle=\"3\">x");
}

TEST_F(VoiceDialogTest, OutOfRangeStoredValuesLandOnTheBars) {
    // The stored values lie far outside the bars, including both extremes of a 32-bit integer.
    // Each must land on the nearest end of its bar.
    writeAllBytes(ini(), "[Voice]\nName=English\nVolume=-40\nRate=2147483647\nPith=-2147483648\n");
    settings.Init(ini(), QString());
    engine.rate = 0;
    speech::frmVoice form(deps());
    form.Load();
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Rate")->value(), 100);
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Pitch")->value(), 0);
    EXPECT_EQ(child<QScrollBar>(form, "HScroll_Volume")->value(), 0);
    form.Unload();
}

TEST_F(VoiceDialogTest, ButtonsAndKeysEndTheDialogSavingOnlyOnOk) {
    const struct {
        const char* what;
        std::function<void(QWidget&)> press;
        bool saved;
    } cases[] = {
        {"OK", [](QWidget& f) { child<QPushButton>(f, "cmdOK")->click(); }, true},
        {"Enter", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_Return); }, true},
        {"Storno", [](QWidget& f) { child<QPushButton>(f, "cmdCancel")->click(); }, false},
        {"Escape", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten and reloaded per case so the comparison with kIni sees only this case's save.
        writeAllBytes(ini(), kIni);
        settings.Init(ini(), QString());
        auto form = loadedForm();
        showActive(*form);
        auto* list = child<QListWidget>(*form, "VoiceList");
        list->setFocus();
        EXPECT_EQ(reader->calls,
                  QStringList{"FocusVoice|Hlasy:|eSpeak Eliška|VoiceList|frmVoice|0|1|1|0"});
        // Down moves to the next voice. It takes effect in the settings and the engine at once and
        // is announced.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(settings.VoiceName(), "English");
        EXPECT_TRUE(engine.calls.contains("EngineSelectVoice|English"));
        EXPECT_EQ(reader->calls.last(), "Voice|2|0|English");

        c.press(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), c.saved ? QDialog::Accepted : QDialog::Rejected);
        // Ending the dialog only hides it; the form stays loaded.
        EXPECT_TRUE(form->isLoaded());
        EXPECT_EQ(settings.VoiceName(), "English");  // in effect either way
        const QByteArray file = readAllBytes(ini());
        if (c.saved) {
            EXPECT_TRUE(file.contains("Name=English")) << file.toStdString();
        } else {
            EXPECT_EQ(file, kIni);
        }
        form->Unload();
    }
}

// ---------------------------------------------------------------------------------------
// The owner

TEST_F(VoiceDialogTest, CloseBoxUnloadsAndTheServiceLoadsAgainOnNextUse) {
    // Building the service does not load the form. Asking for form() does, and that initialises
    // the engine once.
    speech::VoiceService service(deps());
    EXPECT_FALSE(service.isLoaded());
    speech::frmVoice* first = &service.form();
    EXPECT_EQ(engine.count("EngineInit"), 1);

    // The engine's rate and volume were changed meanwhile; unloading takes them back.
    engine.rate = 4;
    engine.volume = 33;
    engine.calls.clear();
    // Queued with zero delay so the close runs inside the event loop that ShowVoiceDialog waits
    // in, as a close through the window would.
    QTimer::singleShot(0, first, [first] { first->close(); });
    EXPECT_EQ(service.ShowVoiceDialog(), QDialog::Rejected);
    EXPECT_FALSE(service.isLoaded());
    // Unloading stops and then releases the engine. It copies the engine's rate 4 and volume 33
    // into the settings without writing the file.
    EXPECT_EQ(engine.calls.mid(engine.calls.size() - 2),
              (QStringList{"EngineStop", "EngineRelease"}));
    EXPECT_EQ(settings.Rate(), 4);
    EXPECT_EQ(settings.Volume(), 33);
    EXPECT_EQ(readAllBytes(ini()), kIni);  // in memory only

    // A late notification for the released engine reaches nobody.
    engine.fireEnd();

    // Speaking through the service loads the form again, which initialises the engine once more.
    service.SpeakStream(QStringLiteral("<v>znovu"));
    EXPECT_TRUE(service.isLoaded());
    EXPECT_EQ(engine.count("EngineInit"), 1);  // counted since the close
    EXPECT_EQ(engine.spoken().last(), "<pitch absmiddle=\"-3\">znovu");
    // The reloaded bar shows the rate taken over at unload: 50 + 4 × 5 = 70.
    EXPECT_EQ(child<QScrollBar>(service.form(), "HScroll_Rate")->value(), 70);
}

TEST_F(VoiceDialogTest, ServiceReleasesTheEngineWhenDestroyed) {
    {
        speech::VoiceService service(deps());
        service.StopStream();
        EXPECT_EQ(engine.count("EngineInit"), 1);
    }
    // Releasing the engine is the last thing the service's destruction does to it.
    EXPECT_EQ(engine.calls.last(), "EngineRelease");
}

}  // namespace
