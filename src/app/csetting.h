/*
 * Declares the settings object: each property is a plain field with a getter and, for most, a
 * setter, and the four private key tables (General, Browser, Rss, Voice) are what the load helpers
 * take in. SaveVoiceSettings and SaveRSSSettings take no path, so they depend on the paths that an
 * InitGeneral or Init call stored in the object. Until then settingsPath() is empty. The hooks are
 * fixed at construction, except the voice-name source, which can be replaced later.
 */
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

namespace app {

// The user's settings, backed by the private-profile file dovrell.ini (sections Info,
// General, Browser, Rss, Voice, Application). Loading fills every property in one pass;
// setting a property changes only memory; three save operations write groups of keys.
// A fresh object holds 0 and empty texts: the defaults come with loading. Many keys
// belong to a news reader the file still carries: they are loaded and kept, nothing acts on them.
class cSetting {
  public:
    // What loading needs from outside the settings store.
    struct Hooks {
        // Put in front of a Browser URL that starts with "/".
        QString programFolder;
        // The screen reader's current voice name, used when the file's voice name is empty.
        std::function<QString()> readerVoiceName;
        // Asks for the automatic-start entry to be written (an installer's one-time request).
        std::function<void()> writeAutorunEntry;
    };

    // Leaves every hook empty: no program folder, and both std::function members hold no target.
    cSetting() = default;
    // Takes the hooks by value and moves them in, so a caller that passes an rvalue keeps no copy
    // of its functions.
    explicit cSetting(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Where the screen reader's voice name comes from, once the reader exists.
    void setReaderVoiceName(std::function<QString()> source) {
        // Replaces only the voice-name source; the program folder and the autorun hook stay as
        // they were given at construction.
        hooks_.readerVoiceName = std::move(source);
    }

    // Remembers both paths and loads InfoTextSize and Style only.
    void InitGeneral(const QString& sPathDefult, const QString& sPathApp);
    // Remembers both paths and loads every other key.
    void Init(const QString& sPathDefult, const QString& sPathApp);

    // Each save writes its keys one by one; a failing write is skipped and the next
    // one proceeds. They return false when any write failed.
    bool SaveGeneralSetting(const QString& sPathDefult);
    // Takes no path argument; like SaveRSSSettings, it can only write to the paths kept from the
    // last InitGeneral or Init.
    bool SaveVoiceSettings();
    bool SaveRSSSettings();

    // Returns the path stored by the last InitGeneral or Init; it is an empty string on an object
    // that has not yet been initialised.
    const QString& settingsPath() const { return sPathDefult_; }

    // Properties.
    qint32 InfoTextSize() const { return InfoTextSize_; }
    // Setters store the value as given, with no range check; any limits are left to the caller and
    // to whatever reads the value back.
    void setInfoTextSize(qint32 value) { InfoTextSize_ = value; }
    // Style, Lang and PageCoding have no setter, so only loading can change them, and no caller
    // can alter them between loads.
    qint32 Style() const { return Style_; }
    const QString& Lang() const { return Lang_; }
    const QString& URL() const { return URL_; }
    void setURL(const QString& value) { URL_ = value; }
    const QString& DesignMode() const { return DesignMode_; }
    void setDesignMode(const QString& value) { DesignMode_ = value; }
    const QString& KeyWord() const { return KeyWord_; }
    void setKeyWord(const QString& value) { KeyWord_ = value; }
    const QString& FindTextStart() const { return FindTextStart_; }
    void setFindTextStart(const QString& value) { FindTextStart_ = value; }
    qint32 SourceIndex() const { return SourceIndex_; }
    void setSourceIndex(qint32 value) { SourceIndex_ = value; }
    qint32 Hidden() const { return Hidden_; }
    void setHidden(qint32 value) { Hidden_ = value; }
    qint32 PlainText() const { return PlainText_; }
    void setPlainText(qint32 value) { PlainText_ = value; }
    qint32 FindTextStartPosAfter() const { return FindTextStartPosAfter_; }
    void setFindTextStartPosAfter(qint32 value) { FindTextStartPosAfter_ = value; }
    qint32 FindTextSecondLevelPosAfter() const { return FindTextSecondLevelPosAfter_; }
    void setFindTextSecondLevelPosAfter(qint32 value) { FindTextSecondLevelPosAfter_ = value; }
    const QString& FindTextEnd() const { return FindTextEnd_; }
    void setFindTextEnd(const QString& value) { FindTextEnd_ = value; }
    qint32 FindTextEndPosAfter() const { return FindTextEndPosAfter_; }
    void setFindTextEndPosAfter(qint32 value) { FindTextEndPosAfter_ = value; }
    qint32 TrimFind() const { return TrimFind_; }
    void setTrimFind(qint32 value) { TrimFind_ = value; }
    qint32 TrimFindSecondLevel() const { return TrimFindSecondLevel_; }
    void setTrimFindSecondLevel(qint32 value) { TrimFindSecondLevel_ = value; }
    qint32 AutoRead() const { return AutoRead_; }
    void setAutoRead(qint32 value) { AutoRead_ = value; }
    qint32 FindLinkText() const { return FindLinkText_; }
    void setFindLinkText(qint32 value) { FindLinkText_ = value; }
    const QString& FindTextSecondLevel() const { return FindTextSecondLevel_; }
    void setFindTextSecondLevel(const QString& value) { FindTextSecondLevel_ = value; }
    const QString& PageCoding() const { return PageCoding_; }
    qint32 RefreshTime() const { return RefreshTime_; }
    void setRefreshTime(qint32 value) { RefreshTime_ = value; }
    qint32 SortOrder() const { return SortOrder_; }
    void setSortOrder(qint32 value) { SortOrder_ = value; }
    qint32 AnnounceNewCall() const { return AnnounceNewCall_; }
    void setAnnounceNewCall(qint32 value) { AnnounceNewCall_ = value; }
    qint32 AnnounceReadStatus() const { return AnnounceReadStatus_; }
    void setAnnounceReadStatus(qint32 value) { AnnounceReadStatus_ = value; }
    qint32 AnnounceContactState() const { return AnnounceContactState_; }
    void setAnnounceContactState(qint32 value) { AnnounceContactState_ = value; }
    qint32 PlayReadStatus() const { return PlayReadStatus_; }
    void setPlayReadStatus(qint32 value) { PlayReadStatus_ = value; }
    qint32 UpdateInterval() const { return UpdateInterval_; }
    void setUpdateInterval(qint32 value) { UpdateInterval_ = value; }
    qint32 AnnounceNewItem() const { return AnnounceNewItem_; }
    void setAnnounceNewItem(qint32 value) { AnnounceNewItem_ = value; }
    const QString& AnnounceNewItemFilter() const { return AnnounceNewItemFilter_; }
    void setAnnounceNewItemFilter(const QString& value) { AnnounceNewItemFilter_ = value; }
    qint32 RefreshOnStart() const { return RefreshOnStart_; }
    void setRefreshOnStart(qint32 value) { RefreshOnStart_ = value; }
    qint32 AnnounceFileTransfer() const { return AnnounceFileTransfer_; }
    void setAnnounceFileTransfer(qint32 value) { AnnounceFileTransfer_ = value; }
    qint32 HotKeyCall() const { return HotKeyCall_; }
    void setHotKeyCall(qint32 value) { HotKeyCall_ = value; }
    qint32 AnnounceNewMessage() const { return AnnounceNewMessage_; }
    void setAnnounceNewMessage(qint32 value) { AnnounceNewMessage_ = value; }
    qint32 LeadingSound() const { return LeadingSound_; }
    void setLeadingSound(qint32 value) { LeadingSound_ = value; }
    qint32 SepSound() const { return SepSound_; }
    void setSepSound(qint32 value) { SepSound_ = value; }
    qint32 ShowContactsFilter() const { return ShowContactsFilter_; }
    void setShowContactsFilter(qint32 value) { ShowContactsFilter_ = value; }
    qint32 AnnounceNewsCount() const { return AnnounceNewsCount_; }
    void setAnnounceNewsCount(qint32 value) { AnnounceNewsCount_ = value; }
    qint32 CloseSkype() const { return CloseSkype_; }
    void setCloseSkype(qint32 value) { CloseSkype_ = value; }
    qint32 ExitMode() const { return ExitMode_; }
    void setExitMode(qint32 value) { ExitMode_ = value; }
    const QString& VoiceName() const { return VoiceName_; }
    void setVoiceName(const QString& value) { VoiceName_ = value; }
    qint32 Volume() const { return Volume_; }
    void setVolume(qint32 value) { Volume_ = value; }
    qint32 Rate() const { return Rate_; }
    void setRate(qint32 value) { Rate_ = value; }
    qint32 Pitch() const { return Pitch_; }
    void setPitch(qint32 value) { Pitch_ = value; }
    qint32 InfoTextFC() const { return InfoTextFC_; }
    void setInfoTextFC(qint32 value) { InfoTextFC_ = value; }
    qint32 InfoTextBC() const { return InfoTextBC_; }
    void setInfoTextBC(qint32 value) { InfoTextBC_ = value; }

  private:
    // Only declared here; the four tables of this type are static arrays shared by all instances,
    // one per group of keys.
    struct KeySpec;
    static const KeySpec kGeneralKeys[];
    static const KeySpec kBrowserKeys[];
    static const KeySpec kRssKeys[];
    static const KeySpec kVoiceKeys[];

    void rememberPaths(const QString& sPathDefult, const QString& sPathApp);
    QString fileFor(const QString& section) const;
    void load(const KeySpec& spec);
    // Takes the table by reference to an array, so N is the table's length at compile time; a
    // pointer or an empty table would not compile here.
    template <std::size_t N>
    void loadAll(const KeySpec (&keys)[N]);
    void afterBrowserKeys();
    void afterVoiceKeys();
    void applyStartUpRequest();
    // The string and the qint32 overloads let save code pass either kind of property straight
    // through. Both are const, so a save never changes the object, and each bool result is what a
    // save combines into its own result.
    bool write(const QString& section, const QString& key, const QString& value) const;
    bool write(const QString& section, const QString& key, qint32 value) const;

    // Holds empty hooks when the default constructor was used; setReaderVoiceName is the only
    // member that changes it afterwards.
    Hooks hooks_;
    // Keeps the spelling used by the public parameters; settingsPath() returns this member.
    QString sPathDefult_;
    QString sPathApp_;

    // The numeric fields start at 0 and the text fields start empty, and they keep these values
    // until a load fills them.
    qint32 InfoTextSize_ = 0;
    qint32 Style_ = 0;
    QString Lang_;
    QString URL_;
    QString DesignMode_;
    QString KeyWord_;
    QString FindTextStart_;
    qint32 SourceIndex_ = 0;
    qint32 Hidden_ = 0;
    qint32 PlainText_ = 0;
    qint32 FindTextStartPosAfter_ = 0;
    qint32 FindTextSecondLevelPosAfter_ = 0;
    QString FindTextEnd_;
    qint32 FindTextEndPosAfter_ = 0;
    qint32 TrimFind_ = 0;
    qint32 TrimFindSecondLevel_ = 0;
    qint32 AutoRead_ = 0;
    qint32 FindLinkText_ = 0;
    QString FindTextSecondLevel_;
    QString PageCoding_;
    qint32 RefreshTime_ = 0;
    qint32 SortOrder_ = 0;
    qint32 AnnounceNewCall_ = 0;
    qint32 AnnounceReadStatus_ = 0;
    qint32 AnnounceContactState_ = 0;
    qint32 PlayReadStatus_ = 0;
    qint32 UpdateInterval_ = 0;
    qint32 AnnounceNewItem_ = 0;
    QString AnnounceNewItemFilter_;
    qint32 RefreshOnStart_ = 0;
    qint32 AnnounceFileTransfer_ = 0;
    qint32 HotKeyCall_ = 0;
    qint32 AnnounceNewMessage_ = 0;
    qint32 LeadingSound_ = 0;
    qint32 SepSound_ = 0;
    qint32 ShowContactsFilter_ = 0;
    qint32 AnnounceNewsCount_ = 0;
    qint32 CloseSkype_ = 0;
    qint32 ExitMode_ = 0;
    QString VoiceName_;
    qint32 Volume_ = 0;
    qint32 Rate_ = 0;
    qint32 Pitch_ = 0;
    qint32 InfoTextFC_ = 0;
    qint32 InfoTextBC_ = 0;
};

}  // namespace app
