#include "speech/voice/stream_text.h"

namespace speech {

namespace {

constexpr QChar kZeroWidthSpace = u'\u200B';

// "<" + zero-width space + the rest of the tag: spoken like the tag's characters, never
// taken for it.
QString brokenTag(QStringView tag) {
    return tag.first(1).toString() + kZeroWidthSpace + tag.sliced(1).toString();
}

}  // namespace

QString StreamSafe(const QString& untrusted) {
    QString safe = untrusted;
    safe.replace(kStreamSeparator, u' ');
    // Inserting after "<" cannot form a new tag, and tags cannot overlap each other, so one
    // pass for each tag is enough.
    safe.replace(kStreamVoiceTag.toString(), brokenTag(kStreamVoiceTag));
    safe.replace(kStreamSoundTag.toString(), brokenTag(kStreamSoundTag));
    return safe;
}

QString StreamMessage(const QString& announcement) {
    return QStringLiteral("<t>end_news|<v>") + StreamSafe(announcement);
}

QString StreamCall(const QString& name) {
    return QStringLiteral("<v>Volá ") + StreamSafe(name);
}

QString StreamStatus(const QString& name, const QString& word) {
    return QStringLiteral("<v>") + StreamSafe(name) + QStringLiteral(" je ") + StreamSafe(word) +
           kStreamSeparator;
}

}  // namespace speech
