#pragma once

#include <QString>

// Stream texts for the program's own voice (frmVoice::SpeakStream): items separated by "|";
// an item holding "<v>" is spoken, one holding "<t>" names an event sound to play, and an
// empty item ends the stream. The markup is case-sensitive.
namespace speech {

inline constexpr QChar kStreamSeparator = u'|';
inline constexpr QStringView kStreamVoiceTag = u"<v>";
inline constexpr QStringView kStreamSoundTag = u"<t>";

// Makes text that strangers wrote (message bodies, contact names, status words) safe to put
// inside a stream text: it can no longer split the announcement, end it early, or name a
// sound. "|" becomes a space. In every "<v>" and "<t>" a zero-width space (U+200B) goes
// after the "<": the text is heard exactly as written (the voice gives the invisible
// character no sound), but it no longer matches a tag. Other cases ("<V>") are no tags and
// stay as they are. Every caller that puts untrusted text into a stream text goes through
// this helper or one of the builders below.
QString StreamSafe(const QString& untrusted);

// A new message: the news sound, then the announcement.
QString StreamMessage(const QString& announcement);
// An incoming call: "Volá " and the caller's name.
QString StreamCall(const QString& name);
// A contact's new status: "<name> je <word>".
QString StreamStatus(const QString& name, const QString& word);

}  // namespace speech
