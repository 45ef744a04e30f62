/*
 * Builds a dialog that edits the voice settings and also drives the speech engine. The list and
 * three bars write to the settings and engine as they move, OK saves, and eventFilter moves bars
 * by key and announces focused values through the reader. Load must run before speaking: it
 * connects the engine's notify signal, initialises the engine, collects VoiceNames and fills the
 * controls; Unload copies rate and volume back and releases it. Utterances leave through speak(),
 * which records the stream number; notifications return via onEngineNotify to VAVUDE_Word, which
 * highlights words in ReadWindow, and VAVUDE_EndStream, which moves a stream to its next item.
 */
#include "speech/voice/frm_voice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "app/csetting.h"
#include "platform/event_sounds.h"
#include "platform/step.h"
#include "speech/common_preferences.h"
#include "speech/edit/text_control.h"
#include "speech/engine/engine.h"
#include "speech/reader/reader_bridge.h"
#include "speech/registry_routines.h"
#include "speech/ui_colours.h"
#include "speech/voice/stream_text.h"

using platform::step;

namespace speech {

namespace {

const QString kReaderVoiceKey = QStringLiteral("Software\\Korvath\\OrnatVoice");
// Tried in this order when the screen reader's voice is not among the engine's voices.
const QStringList kCzechVoices = {QStringLiteral("Jakub"), QStringLiteral("Eliška"),
                                  QStringLiteral("Zuzana")};

constexpr int kDialogUserData = 2116;
constexpr int kFontPointSize = 20;

// A bar position (0..100) as a rate or pitch (-10..10), rounded to the nearest step.
qint32 levelOf(int position) {
    // Example: 55 → 55/5 − 10 = 1, 57 → 1.4 → 1, 0 → −10 and 100 → 10.
    return static_cast<qint32>(std::lround(position / 5.0 - 10.0));
}

// A rate or pitch as a bar position; any stored value, however large, lands on the bar.
int positionOf(qint32 level) {
    // Done in 64 bits so adding 10 to a level near the int32 limit cannot overflow; level 1 gives
    // 55, level 30 gives 200, clamped to 100.
    const qint64 position = (static_cast<qint64>(level) + 10) * 5;
    return static_cast<int>(std::clamp<qint64>(position, 0, 100));
}

int clampedPosition(qint32 value) {
    return std::clamp(value, 0, 100);
}

// A number as the dialog speaks it: non-negative numbers with a leading space (" 55").
QString spokenNumber(int value) {
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

// The first voice containing `part` (case-sensitive); an empty part matches the first voice.
const QString* voiceContaining(const QStringList& voices, const QString& part) {
    // Returns a pointer into voices, valid only while that list is unchanged; with an empty list
    // every part gives null.
    const auto found = std::find_if(voices.begin(), voices.end(),
                                    [&](const QString& voice) { return voice.contains(part); });
    return found == voices.end() ? nullptr : &*found;
}

}  // namespace

frmVoice::frmVoice(Deps deps, QWidget* parent) : QDialog(parent), deps_(deps) {
    buildDialog();
}

frmVoice::~frmVoice() = default;

// ---------------------------------------------------------------------------------------
// The dialog

void frmVoice::buildDialog() {
    setObjectName(QStringLiteral("frmVoice"));
    setWindowTitle(QStringLiteral("Nastavení čtení nových zpráv"));
    setProperty("userData", kDialogUserData);

    auto* grid = new QGridLayout(this);
    lblList = new QLabel(QStringLiteral("Hlasy:"), this);
    lblList->setObjectName(QStringLiteral("lblList"));
    VoiceList = new QListWidget(this);
    VoiceList->setObjectName(QStringLiteral("VoiceList"));
    VoiceList->setProperty("controlId", 1);
    VoiceList->setAccessibleName(lblList->text());
    VoiceList->setSelectionMode(QAbstractItemView::SingleSelection);
    lblList->setBuddy(VoiceList);
    grid->addWidget(lblList, 0, 0);
    grid->addWidget(VoiceList, 0, 1);

    lbl_Vol = new QLabel(QStringLiteral("Hlasitost:"), this);
    lbl_Vol->setObjectName(QStringLiteral("lbl_Vol"));
    // Volume moves by 1 per arrow key; rate and pitch by 5, exactly one level of levelOf.
    HScroll_Volume = addBar(QStringLiteral("HScroll_Volume"), 2, 1, lbl_Vol);
    lbl_Rate = new QLabel(QStringLiteral("Rychlost:"), this);
    lbl_Rate->setObjectName(QStringLiteral("lbl_Rate"));
    HScroll_Rate = addBar(QStringLiteral("HScroll_Rate"), 3, 5, lbl_Rate);
    lbl_Pitch = new QLabel(QStringLiteral("Výška:"), this);
    lbl_Pitch->setObjectName(QStringLiteral("lbl_Pitch"));
    HScroll_Pitch = addBar(QStringLiteral("HScroll_Pitch"), 4, 5, lbl_Pitch);
    // The list takes row 0 and the bars rows 1 to 3; row ends at 4, where the buttons go.
    int row = 1;
    for (auto [label, bar] : {std::pair{lbl_Vol, HScroll_Volume}, std::pair{lbl_Rate, HScroll_Rate},
                              std::pair{lbl_Pitch, HScroll_Pitch}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(bar, row, 1);
        ++row;
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("controlId", 5);
    cmdOK->setDefault(true);  // Enter
    cmdCancel = new QPushButton(QStringLiteral("Storno"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("controlId", 6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, row, 0, 1, 2);

    // Runs after the bars exist, because applyColours styles them by pointer.
    applyColours();

    VoiceList->installEventFilter(this);
    // The bars sit at 0 while these are connected, so building changes no setting; later setValue
    // calls in loadDialog do reach these slots and write settings back.
    connect(VoiceList, &QListWidget::itemSelectionChanged, this, &frmVoice::onVoiceSelected);
    connect(HScroll_Rate, &QScrollBar::valueChanged, this, &frmVoice::onRateChanged);
    connect(HScroll_Volume, &QScrollBar::valueChanged, this, &frmVoice::onVolumeChanged);
    connect(HScroll_Pitch, &QScrollBar::valueChanged, this, &frmVoice::onPitchChanged);
    connect(cmdOK, &QPushButton::clicked, this, &frmVoice::onOk);
    // Storno (and Escape) only hides: the changes stay in effect but are not saved.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QScrollBar* frmVoice::addBar(const QString& name, int id, qint32 singleStep, QLabel* label) {
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(name);
    bar->setProperty("controlId", id);
    // One range serves volume directly and the −10..10 levels through levelOf and positionOf.
    bar->setRange(0, 100);
    bar->setSingleStep(singleStep);
    bar->setPageStep(10);
    // Scroll bars take no keyboard focus by default; here they are the dialog's inputs.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setAccessibleName(label->text());
    label->setBuddy(bar);
    bar->installEventFilter(this);
    return bar;
}

void frmVoice::applyColours() {
    const QColor fore = colourOf(deps_.preferences.UiForeColor);
    const QColor back = colourOf(deps_.preferences.UiBackColor);
    applyUiColours(this, deps_.preferences);
    // The bars' default look is dark grey on black: draw them in the text colour, thick
    // enough to see, with the focused one framed.
    const QString barStyle =
        QStringLiteral(
            "QScrollBar:horizontal { background: %2; border: 2px solid %1;"
            " height: 32px; margin: 0 32px 0 32px; }"
            "QScrollBar:horizontal:focus { border: 4px solid %1; }"
            "QScrollBar::handle:horizontal { background: %1; min-width: 32px; }"
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal"
            " { background: %1; width: 28px; subcontrol-origin: margin; }"
            "QScrollBar::add-line:horizontal { subcontrol-position: right; }"
            "QScrollBar::sub-line:horizontal { subcontrol-position: left; }")
            .arg(fore.name(), back.name());
    // Only on the bars: a style sheet on the window would stop its palette and font
    // reaching the other controls.
    for (QScrollBar* bar : {HScroll_Volume, HScroll_Rate, HScroll_Pitch}) {
        bar->setStyleSheet(barStyle);
    }
    QFont large = font();
    large.setPointSize(kFontPointSize);
    setFont(large);
}

bool frmVoice::eventFilter(QObject* watched, QEvent* event) {
    // Focus-in is only observed and falls through to the base filter; key presses on a bar are
    // consumed only when moveBar handles them.
    if (event->type() == QEvent::FocusIn) {
        announceFocus(qobject_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress) {
        if (auto* bar = qobject_cast<QScrollBar*>(watched)) {
            // A false return lets the bar handle the key itself.
            return moveBar(bar, static_cast<QKeyEvent*>(event)->key());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Scroll bars invert their arrow keys by default; here Left/Up lower a value and
// Right/Down raise it, as on every settings bar the user knows.
bool frmVoice::moveBar(QScrollBar* bar, int key) {
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            return false;
    }
    // triggerAction keeps the value within 0..100 and emits valueChanged, so the bar's slot writes
    // the setting and speaks the position.
    bar->triggerAction(action);
    return true;
}

void frmVoice::announceFocus(QWidget* control) {
    QLabel* label = nullptr;
    QString value;
    if (control == VoiceList) {
        if (!isVisible()) {
            return;
        }
        label = lblList;
        const auto selected = VoiceList->selectedItems();
        value = selected.isEmpty() ? QString() : selected.first()->text();
    } else if (auto* bar = qobject_cast<QScrollBar*>(control)) {
        // Any bar other than volume and rate is taken as pitch; only the three bars carry this
        // filter.
        label = bar == HScroll_Volume ? lbl_Vol : (bar == HScroll_Rate ? lbl_Rate : lbl_Pitch);
        // The raw bar position is spoken, not the rate or pitch level: level −2 is read as 40.
        value = spokenNumber(bar->value());
    } else {
        return;
    }
    step([&] {
        deps_.reader.ReaderFocusVoice(label->text(), value, control, this, speech::kRoleOfControl,
                                      true, true, 0);
    });
}

void frmVoice::sayPosition(int position) {
    // Bar moves made while the dialog is hidden, such as those in loadDialog, are applied
    // silently.
    if (isVisible()) {
        step([&] { deps_.reader.ReaderVoice(kVoiceSpeak, kNoParam, spokenNumber(position)); });
    }
}

void frmVoice::onVoiceSelected() {
    const auto selected = VoiceList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString name = selected.first()->text();
    // The setting changes even when the engine lacks the name; CheckSAPI switches the engine only
    // for a name in VoiceNames.
    deps_.settings.setVoiceName(name);
    CheckSAPI();
    if (isVisible()) {
        step([&] { deps_.reader.ReaderVoice(kVoiceSpeak, kNoParam, name); });
    }
}

void frmVoice::onRateChanged(int position) {
    // The engine gets the rounded level read back from settings, so position 57 sets rate 1.
    deps_.settings.setRate(levelOf(position));
    step([&] { deps_.engine.EngineSetRate(deps_.settings.Rate()); });
    sayPosition(position);
}

void frmVoice::onVolumeChanged(int position) {
    // Unlike rate and pitch, volume is stored as the raw position.
    deps_.settings.setVolume(position);
    step([&] { deps_.engine.EngineSetVolume(position); });
    sayPosition(position);
}

void frmVoice::onPitchChanged(int position) {
    // The pitch goes with every utterance (PitchTag); the engine keeps none.
    deps_.settings.setPitch(levelOf(position));
    sayPosition(position);
}

void frmVoice::onOk() {
    // Only here are the voice settings saved; accept() then hides the dialog.
    step([&] { deps_.settings.SaveVoiceSettings(); });
    accept();
}

void frmVoice::closeEvent(QCloseEvent* event) {
    // The close box unloads the window (Storno and OK only hide it).
    if (loaded_) {
        Unload();
        emit unloaded();
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Loading

void frmVoice::Load() {
    if (loaded_) {
        return;
    }
    // Set before the engine starts, so repeated Load calls do nothing until Unload clears it.
    loaded_ = true;
    loadEngine();
    loadDialog();
}

void frmVoice::loadEngine() {
    auto& engine = deps_.engine;
    auto& settings = deps_.settings;
    // UniqueConnection stops a second connection, which would deliver every notification twice.
    connect(&engine, &speech::SpeechEngine::notify, this, &frmVoice::onEngineNotify,
            Qt::UniqueConnection);
    step([&] { engine.EngineInit(); });
    step([&] { VoiceNames = engine.EngineEnumVoices(QString()); });
    // FindVoice runs only when no voice is saved; a saved name the engine lacks stays in the
    // setting and CheckSAPI leaves the engine's voice alone.
    if (settings.VoiceName().isEmpty()) {
        FindVoice();
    }
    CheckSAPI();
    step([&] { engine.EngineSetRate(settings.Rate()); });
    step([&] { engine.EngineSetVolume(settings.Volume()); });
    // Notifications are switched on last, after voice, rate and volume are set.
    step([&] { engine.EngineSetNotify(true); });
}

void frmVoice::loadDialog() {
    auto& engine = deps_.engine;
    auto& settings = deps_.settings;
    step([&] {
        // Refilling the list and selecting the saved row emit itemSelectionChanged, so
        // onVoiceSelected writes the same name back and calls CheckSAPI again.
        VoiceList->clear();
        VoiceList->addItems(VoiceNames);
        const auto index = VoiceNames.indexOf(settings.VoiceName());
        if (index >= 0) {
            VoiceList->setCurrentRow(static_cast<int>(index));
        }
    });
    // Each value is set in the engine and then read back, so the bar shows what the engine holds;
    // a changed value fires the bar's slot, which stores it in settings.
    step([&] { engine.EngineSetRate(settings.Rate()); });
    step([&] { HScroll_Rate->setValue(positionOf(engine.EngineGetRate())); });
    step([&] { engine.EngineSetVolume(settings.Volume()); });
    step([&] { HScroll_Volume->setValue(clampedPosition(engine.EngineGetVolume())); });
    // Pitch lives only in settings, so its bar is filled from there.
    step([&] { HScroll_Pitch->setValue(positionOf(settings.Pitch())); });
}

void frmVoice::Unload() {
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    auto& engine = deps_.engine;
    auto& settings = deps_.settings;
    // Read before the engine is stopped and released.
    step([&] { settings.setRate(engine.EngineGetRate()); });
    step([&] { settings.setVolume(engine.EngineGetVolume()); });
    // Cleared before EngineStop, while notify is still connected, so an end raised by the stop
    // counts as not current.
    speakingStream_ = 0;
    step([&] { engine.EngineStop(); });
    step([&] { engine.EngineRelease(); });
    disconnect(&engine, &speech::SpeechEngine::notify, this, &frmVoice::onEngineNotify);
}

// ---------------------------------------------------------------------------------------
// The service

QString frmVoice::PitchTag() {
    // Example: pitch 3 gives <pitch absmiddle="3">, 21 characters; the length lets VAVUDE_Word
    // turn engine positions back into text positions.
    const QString tag = QStringLiteral("<pitch absmiddle=\"%1\">").arg(deps_.settings.Pitch());
    PitchTagLength = static_cast<qint32>(tag.size());
    return tag;
}

qint32 frmVoice::speak(const QString& text) {
    const qint32 stream = deps_.engine.EngineSpeak(text, 0);
    // A result of 0 or less counts as no utterance, so no end notification is awaited.
    speakingStream_ = stream > 0 ? stream : 0;
    return stream;
}

void frmVoice::onEngineNotify(qint32 kind, qint32 streamNumber, qint32 streamPosition,
                              qint32 characterPosition, qint32 /*ignored*/, qint32 length) {
    if (kind == speech::kEngineWord) {
        VAVUDE_Word(streamNumber, streamPosition, characterPosition, length);
    } else if (kind == speech::kEngineEndStream) {
        VAVUDE_EndStream(streamNumber, streamPosition);
    }
}

void frmVoice::SpeakText(QWidget* hwndTxt) {
    // StreamHalted keeps a running stream from resuming, and the stop-word flags start afresh for
    // this reading.
    InterruptVoice();
    StreamHalted = true;
    AnnounceStopWord = false;
    ReadingFinished = false;
    ReadWindow = hwndTxt;
    QString text;
    step([&] { text = speech::TextFromCaret(hwndTxt, ReadBase); });
    // Longer text is cut to kMaxReadLength UTF-16 units; ReadBase, handed to TextFromCaret, is
    // later given to HighlightWord with each position.
    if (text.size() > kMaxReadLength) {
        text.truncate(kMaxReadLength);
    }
    InterruptVoice();
    step([&] {
        // The pitch tag is prefixed, so engine character positions include it; TextBoxSpeaking is
        // set only when the engine returned a stream number.
        if (speak(PitchTag() + text) > 0) {
            TextBoxSpeaking = true;
        }
    });
}

void frmVoice::VAVUDE_Word(qint32 /*StreamNum*/, qint32 /*StreamPos*/, qint32 CharacterPosition,
                           qint32 Length) {
    // Once the stop word has been spoken, further word events only process pending events.
    if (ReadingFinished) {
        QCoreApplication::processEvents();
        return;
    }
    // Example: a tag of 21 characters and CharacterPosition 30 give text position 9; positions
    // inside the tag come out negative and highlight nothing.
    const qint64 position = static_cast<qint64>(CharacterPosition) - PitchTagLength;
    if (ReadWindow && CharacterPosition > 0 && position >= 0 && Length >= 0) {
        step([&] { speech::HighlightWord(ReadWindow, ReadBase, position, Length); });
    }
    // Set by StopStream when a text box was speaking: the next word event speaks the caret's word
    // once, since ReadingFinished then blocks this branch.
    if (AnnounceStopWord) {
        ReadingFinished = true;
        // The word where reading stopped, in the voice's own pitch (no pitch element).
        step([&] { speak(speech::WordAtCaret(ReadWindow)); });
    }
    QCoreApplication::processEvents();
}

void frmVoice::InterruptVoice() {
    // Whatever is stopped here must not move a stream on when its end arrives.
    speakingStream_ = 0;
    step([&] { deps_.engine.EngineStop(); });
}

void frmVoice::StopStream() {
    // StreamHalted stops SpeakNextItem and VAVUDE_EndStream from moving to further items.
    StreamHalted = true;
    // Taken before the stop: an engine may report the end while stopping.
    const bool wasSpeaking = TextBoxSpeaking;
    InterruptVoice();
    if (wasSpeaking) {
        AnnounceStopWord = true;
    }
}

void frmVoice::SpeakStream(const QString& Mess) {
    StreamHalted = false;
    ReadWindow = nullptr;
    // A stop word still pending belongs to what was stopped: the engines report no word of a
    // stopped utterance, so it would otherwise cut this announcement at its first word.
    AnnounceStopWord = false;
    ReadingFinished = false;
    InterruptVoice();
    // Empty parts are kept, and SpeakNextItem stops at the first one, so a separator at the end or
    // two in a row end the stream there.
    Items = Mess.split(speech::kStreamSeparator);
    ItemIndex = 0;
    SpeakNextItem();
}

void frmVoice::SpeakNextItem() {
    // Sound items play and the loop moves on at once, items with neither tag are skipped, and the
    // first voice item is spoken and ends the loop with ItemIndex still on it. An item carrying
    // both tags is spoken with the sound tag left in its text.
    while (ItemIndex < Items.size()) {
        QString item = Items.at(ItemIndex);
        if (StreamHalted || item.isEmpty()) {
            return;
        }
        if (item.contains(speech::kStreamVoiceTag)) {
            item.remove(speech::kStreamVoiceTag.toString());
            step([&] { speak(PitchTag() + item); });
            TextBoxSpeaking = true;
            return;  // VAVUDE_EndStream takes up the next item
        }
        if (item.contains(speech::kStreamSoundTag)) {
            item.remove(speech::kStreamSoundTag.toString());
            step([&] { deps_.sounds.PlayEventSound(item, true); });
        }
        ++ItemIndex;
    }
}

void frmVoice::VAVUDE_EndStream(qint32 StreamNumber, qint32 /*StreamPosition*/) {
    // Three cases: the expected stream ends and the stream moves on; another stream ends while one
    // is expected and is ignored; any end while none is expected only clears TextBoxSpeaking.
    const bool current = StreamNumber > 0 && StreamNumber == speakingStream_;
    if (!current && speakingStream_ != 0) {
        return;  // a stopped utterance ended while a newer one speaks
    }
    TextBoxSpeaking = false;
    if (!current) {
        return;  // we stopped it: the stream does not move on
    }
    speakingStream_ = 0;
    // ItemIndex still points at the item just spoken; stepping past it resumes the loop at the
    // next one.
    ++ItemIndex;
    if (ItemIndex < Items.size() && !StreamHalted) {
        SpeakNextItem();
    }
}

void frmVoice::FindVoice() {
    QString readerVoice;
    step([&] {
        const QVariant value = RegReadValue(deps_.registry, kReaderVoiceKey, QString(),
                                            QStringLiteral("VoiceName"), QString());
        // A value of any other type is ignored and leaves readerVoice empty.
        if (value.typeId() == QMetaType::QString) {
            readerVoice = value.toString();
        }
    });
    QStringList wanted{readerVoice};
    wanted += kCzechVoices;
    // The reader's voice is tried first, then the Czech names in order; when the engine has no
    // voices nothing is set.
    for (const QString& part : wanted) {
        if (const QString* voice = voiceContaining(VoiceNames, part)) {
            deps_.settings.setVoiceName(*voice);
            return;
        }
    }
}

void frmVoice::CheckSAPI() {
    const QString& name = deps_.settings.VoiceName();
    // An exact name is required here, unlike FindVoice's substring search.
    if (VoiceNames.contains(name)) {
        step([&] { deps_.engine.EngineSelectVoice(name); });
    }
}

}  // namespace speech
