/*
 * Loads and saves the program's settings through platform::profile. Tables of KeySpec bind each
 * section and key to a member field, a read rule and a default. InitGeneral and Init remember the
 * two paths and load their tables in order, passing each key to platform::step separately. Init
 * then adjusts the URL and voice name and handles the one-off start-up request. Reads of a section
 * may come from the second path (see fileFor), but every write goes to the first path, and the
 * Save methods return false when that path is empty or any write fails.
 */
#include "app/csetting.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "platform/profile.h"
#include "platform/step.h"

namespace app {

namespace {

// Only number fields look at the rule: a QString field is read as text whatever its rule says.
enum class ReadRule {
    Text,
    Integer,
    // The text (default written as decimal), then converted to a whole number;
    // a text that is no number leaves the property as it was.
    TextThenNumber,
};

// A whole number the way the settings file's "text, then number" keys are converted:
// surrounding blanks ignored, a decimal fraction rounded half to even, anything that
// is no number or does not fit 32 bits fails.
std::optional<qint32> toWholeNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // nearbyint follows the current rounding mode; under the default mode " 2.5 " gives 2 and
    // "3.5" gives 4. The decimal point is '.' whatever the user's locale.
    const double rounded = std::nearbyint(value);
    // Checked on the double before the cast, since converting an out-of-range double to qint32 is
    // undefined; "2147483648" fails while "-2147483648" fits.
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(rounded);
}

}  // namespace

// field points to one member, either a number or a text. numberDefault is read only for number
// fields and textDefault only for text fields, which is why the number entries can leave it
// nullptr.
struct cSetting::KeySpec {
    const char* section;
    const char* key;
    std::variant<qint32 cSetting::*, QString cSetting::*> field;
    ReadRule rule;
    qint32 numberDefault;
    const char* textDefault;
};

namespace {
using R = ReadRule;
}

const cSetting::KeySpec cSetting::kGeneralKeys[] = {
    {"Info", "TextSize", &cSetting::InfoTextSize_, R::Integer, 20, nullptr},
    {"Info", "Style", &cSetting::Style_, R::Integer, 0, nullptr},
};

// In loading order.
const cSetting::KeySpec cSetting::kBrowserKeys[] = {
    {"Browser", "URL", &cSetting::URL_, R::Text, 0, ""},
    {"Browser", "DesignMode", &cSetting::DesignMode_, R::Text, 0, "on"},
    {"General", "Lang", &cSetting::Lang_, R::Text, 0, "cz"},
    {"Browser", "KeyWord", &cSetting::KeyWord_, R::Text, 0, ""},
    {"Browser", "FindTextStart", &cSetting::FindTextStart_, R::Text, 0, ""},
    {"Browser", "SourceIndex", &cSetting::SourceIndex_, R::Integer, 0, nullptr},
    {"Browser", "Hidden", &cSetting::Hidden_, R::Integer, 0, nullptr},
    {"Browser", "PlainText", &cSetting::PlainText_, R::Integer, 0, nullptr},
    {"Browser", "FindTextStartPosAfter", &cSetting::FindTextStartPosAfter_, R::Integer, 0, nullptr},
    {"Browser", "FindTextSecondLevelPosAfter", &cSetting::FindTextSecondLevelPosAfter_, R::Integer,
     0, nullptr},
    {"Browser", "FindTextEnd", &cSetting::FindTextEnd_, R::Text, 0, ""},
    {"Browser", "FindTextEndPosAfter", &cSetting::FindTextEndPosAfter_, R::Integer, 0, nullptr},
    {"Browser", "TrimFind", &cSetting::TrimFind_, R::Integer, 0, nullptr},
    {"Browser", "TrimFindSecondLevel", &cSetting::TrimFindSecondLevel_, R::Integer, 0, nullptr},
    {"Browser", "AutoRead", &cSetting::AutoRead_, R::Integer, 0, nullptr},
    {"Browser", "FindLinkText", &cSetting::FindLinkText_, R::Integer, 0, nullptr},
    {"Browser", "FindTextSecondLevel", &cSetting::FindTextSecondLevel_, R::Text, 0, ""},
    {"Browser", "PageCoding", &cSetting::PageCoding_, R::Text, 0, "UTF-8"},
};

// For TextThenNumber keys, a value that is no number leaves the field with whatever it held
// before, for example the value from an earlier Init. RefreshTime and SortOrder are loaded here
// but not written by SaveRSSSettings.
const cSetting::KeySpec cSetting::kRssKeys[] = {
    {"Rss", "RefreshTime", &cSetting::RefreshTime_, R::TextThenNumber, 50, nullptr},
    {"Rss", "SortOrder", &cSetting::SortOrder_, R::TextThenNumber, 0, nullptr},
    {"Rss", "AnnounceNewCall", &cSetting::AnnounceNewCall_, R::TextThenNumber, 1, nullptr},
    {"Rss", "AnnounceReadStatus", &cSetting::AnnounceReadStatus_, R::TextThenNumber, 0, nullptr},
    {"Rss", "AnnounceContactState", &cSetting::AnnounceContactState_, R::TextThenNumber, 1,
     nullptr},
    {"Rss", "PlayReadStatus", &cSetting::PlayReadStatus_, R::TextThenNumber, 0, nullptr},
    {"Rss", "UpdateInterval", &cSetting::UpdateInterval_, R::TextThenNumber, 60, nullptr},
    {"Rss", "AnnounceNewItem", &cSetting::AnnounceNewItem_, R::TextThenNumber, 1, nullptr},
    {"Rss", "AnnounceNewItemFilter", &cSetting::AnnounceNewItemFilter_, R::Text, 0, ""},
    {"Rss", "RefreshOnStart", &cSetting::RefreshOnStart_, R::TextThenNumber, 0, nullptr},
    {"Rss", "AnnounceFileTransfer", &cSetting::AnnounceFileTransfer_, R::TextThenNumber, 1,
     nullptr},
    {"Rss", "HotKeyCall", &cSetting::HotKeyCall_, R::TextThenNumber, 0, nullptr},
    {"Rss", "AnnounceNewMessage", &cSetting::AnnounceNewMessage_, R::Integer, 1, nullptr},
    {"Rss", "LeadingSound", &cSetting::LeadingSound_, R::Integer, 1, nullptr},
    {"Rss", "SepSound", &cSetting::SepSound_, R::Integer, 1, nullptr},
    {"Rss", "ShowContactsFilter", &cSetting::ShowContactsFilter_, R::Integer, 1, nullptr},
    {"Rss", "AnnounceNewsCount", &cSetting::AnnounceNewsCount_, R::Integer, 1, nullptr},
    {"Rss", "CloseSkype", &cSetting::CloseSkype_, R::Integer, 0, nullptr},
    {"Rss", "ExitMode", &cSetting::ExitMode_, R::TextThenNumber, 0, nullptr},
};

// The voice pitch really is stored under "Pith".
const cSetting::KeySpec cSetting::kVoiceKeys[] = {
    {"Voice", "Name", &cSetting::VoiceName_, R::Text, 0, "Male"},
    {"Voice", "Volume", &cSetting::Volume_, R::Integer, 50, nullptr},
    {"Voice", "Rate", &cSetting::Rate_, R::Integer, 0, nullptr},
    {"Voice", "Pith", &cSetting::Pitch_, R::Integer, 0, nullptr},
};

// Each call replaces both paths, so the loader called last decides where later reads and every
// write go.
void cSetting::rememberPaths(const QString& sPathDefult, const QString& sPathApp) {
    sPathDefult_ = sPathDefult;
    sPathApp_ = sPathApp;
}

// A key comes from the second file when that file holds a non-empty section of that name.
QString cSetting::fileFor(const QString& section) const {
    // With a second path set, each key costs one extra read of its whole section; an empty second
    // path always gives the first.
    if (!sPathApp_.isEmpty() && QFileInfo(sPathApp_).isFile() &&
        !platform::profile::readSection(sPathApp_, section).isEmpty()) {
        return sPathApp_;
    }
    return sPathDefult_;
}

void cSetting::load(const KeySpec& spec) {
    const QString section = QString::fromLatin1(spec.section);
    const QString key = QString::fromLatin1(spec.key);
    const QString path = fileFor(section);
    // get_if yields a pointer to the member pointer, hence the double dereference.
    if (auto text = std::get_if<QString cSetting::*>(&spec.field)) {
        this->** text = platform::profile::readString(path, section, key,
                                                      QString::fromLatin1(spec.textDefault));
        return;
    }
    // Cannot fail: the variant holds one of two alternatives, and the text case has already
    // returned.
    qint32& number = this->*std::get<qint32 cSetting::*>(spec.field);
    if (spec.rule == ReadRule::Integer) {
        number = platform::profile::readInt(path, section, key, spec.numberDefault);
        return;
    }
    // A missing RefreshTime reads the default as the text "50" and becomes 50. "60.5" becomes 60,
    // and "abc" leaves the field unchanged.
    const QString text =
        platform::profile::readString(path, section, key, QString::number(spec.numberDefault));
    if (const auto converted = toWholeNumber(text)) {
        number = *converted;
    }
}

template <std::size_t N>
void cSetting::loadAll(const KeySpec (&keys)[N]) {
    for (const KeySpec& spec : keys) {
        platform::step([&] { load(spec); });
    }
}

void cSetting::InitGeneral(const QString& sPathDefult, const QString& sPathApp) {
    rememberPaths(sPathDefult, sPathApp);
    loadAll(kGeneralKeys);
}

// The order matters: the URL must be loaded before afterBrowserKeys and the voice name before
// afterVoiceKeys. Init does not read the Info keys, so InitGeneral is called separately for those.
void cSetting::Init(const QString& sPathDefult, const QString& sPathApp) {
    rememberPaths(sPathDefult, sPathApp);
    loadAll(kBrowserKeys);
    platform::step([&] { afterBrowserKeys(); });
    loadAll(kRssKeys);
    loadAll(kVoiceKeys);
    platform::step([&] { afterVoiceKeys(); });
    platform::step([&] { applyStartUpRequest(); });
}

void cSetting::afterBrowserKeys() {
    // "/news/index.htm" becomes programFolder followed by that path. URL_ is reloaded from the
    // file on each Init, so a second Init does not prefix it twice.
    if (URL_.startsWith(QLatin1Char('/'))) {
        URL_.prepend(hooks_.programFolder);
    }
}

void cSetting::afterVoiceKeys() {
    // The hook is asked only when the loaded name is empty and the hook is set.
    if (VoiceName_.isEmpty() && hooks_.readerVoiceName) {
        VoiceName_ = hooks_.readerVoiceName();
    }
}

// An installer asks once for automatic start by putting Application/StartUp into the file.
void cSetting::applyStartUpRequest() {
    const QString section = QStringLiteral("Application");
    const QString key = QStringLiteral("StartUp");
    // A missing or empty StartUp means no request. The key is looked up in whichever file holds
    // Application, but it is always deleted from the first path.
    if (platform::profile::readString(fileFor(section), section, key, QString()).isEmpty()) {
        return;
    }
    if (hooks_.writeAutorunEntry) {
        platform::step([&] { hooks_.writeAutorunEntry(); });
    }
    platform::profile::deleteKey(sPathDefult_, section, key);
}

// Every save goes to the first path only; an empty path returns false without writing.
bool cSetting::write(const QString& section, const QString& key, const QString& value) const {
    return !sPathDefult_.isEmpty() &&
           platform::profile::writeString(sPathDefult_, section, key, value);
}

bool cSetting::write(const QString& section, const QString& key, qint32 value) const {
    return write(section, key, QString::number(value));
}

bool cSetting::SaveGeneralSetting(const QString& sPathDefult) {
    if (InfoTextSize_ == std::numeric_limits<qint32>::min()) {
        return false;  // its absolute value does not fit: the write is skipped
    }
    // Only TextSize is saved, as its absolute value, so -24 is written as "24"; Style is never
    // written.
    return !sPathDefult.isEmpty() &&
           platform::profile::writeString(sPathDefult, QStringLiteral("Info"),
                                          QStringLiteral("TextSize"),
                                          QString::number(qAbs(InfoTextSize_)));
}

bool cSetting::SaveVoiceSettings() {
    const QString voice = QStringLiteral("Voice");
    // write is evaluated before ok, so every key is still attempted after a failure; with the
    // operands swapped, the first failure would skip the rest.
    bool ok = write(voice, QStringLiteral("Name"), VoiceName_);
    ok = write(voice, QStringLiteral("Volume"), Volume_) && ok;
    ok = write(voice, QStringLiteral("Pith"), Pitch_) && ok;
    ok = write(voice, QStringLiteral("Rate"), Rate_) && ok;
    return ok;
}

bool cSetting::SaveRSSSettings() {
    // The views of contacts with new messages (3) and of blocked contacts (4) are never
    // kept: the program falls back to all contacts, in memory as well.
    if (ShowContactsFilter_ > 2) {
        ShowContactsFilter_ = 1;
    }
    const QString rss = QStringLiteral("Rss");
    // Written in this order, which differs from the loading order.
    const std::pair<const char*, qint32> keys[] = {
        {"HotKeyCall", HotKeyCall_},
        {"UpdateInterval", UpdateInterval_},
        {"AnnounceReadStatus", AnnounceReadStatus_},
        {"PlayReadStatus", PlayReadStatus_},
        {"AnnounceContactState", AnnounceContactState_},
        {"AnnounceNewCall", AnnounceNewCall_},
        {"AnnounceNewMessage", AnnounceNewMessage_},
        {"RefreshOnStart", RefreshOnStart_},
        {"AnnounceFileTransfer", AnnounceFileTransfer_},
        {"LeadingSound", LeadingSound_},
        {"SepSound", SepSound_},
        {"ShowContactsFilter", ShowContactsFilter_},
    };
    bool ok = true;
    for (const auto& [key, value] : keys) {
        ok = write(rss, QString::fromLatin1(key), value) && ok;
    }
    ok = write(rss, QStringLiteral("AnnounceNewItemFilter"), AnnounceNewItemFilter_) && ok;
    ok = write(rss, QStringLiteral("AnnounceNewsCount"), AnnounceNewsCount_) && ok;
    ok = write(rss, QStringLiteral("CloseSkype"), CloseSkype_) && ok;
    ok = write(rss, QStringLiteral("ExitMode"), ExitMode_) && ok;
    return ok;
}

}  // namespace app
