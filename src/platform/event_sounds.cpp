/*
 * Turns sound names into paths inside the sound folder and hands them to the player. Each play
 * method writes its call to the transcript first, so a refused name still appears there. Only
 * after that is the name checked, and then it becomes folder + name + ".wav".
 */
#include "platform/event_sounds.h"

#include <QFileInfo>

#include <algorithm>
#include "platform/transcript.h"

namespace platform {

namespace {

// A bare file name inside the sound folder. Control characters are refused too: a NUL
// would cut the path short where it reaches C, dropping the ".wav".
bool isPlainSoundName(const QString& name) {
    // Any "..", even inside a name such as "a..b", is refused.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QLatin1String(".."))) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

}  // namespace

EventSounds::EventSounds(QString soundFolder, SoundPlayer& player, Transcript* transcript)
    : soundFolder_(std::move(soundFolder)), player_(player), transcript_(transcript) {
    // Adds a missing slash, so "snd" and "ding" give "snd/ding.wav"; an empty folder stays empty.
    if (!soundFolder_.isEmpty() && !soundFolder_.endsWith(u'/')) {
        soundFolder_ += u'/';
    }
}

QString EventSounds::pathOf(const QString& name) const {
    return soundFolder_ + name + QLatin1String(".wav");
}

void EventSounds::PlayEventSound(const QString& name, bool wait) {
    if (transcript_) {
        transcript_->record(QStringLiteral("sound"), QStringLiteral("PlayEventSound"),
                            {name, wait ? QStringLiteral("1") : QStringLiteral("0")});
    }
    if (!isPlainSoundName(name)) {
        return;
    }
    player_.playFile(pathOf(name), wait);
}

void EventSounds::PlayNamedSound(const QString& name) {
    if (transcript_) {
        transcript_->record(QStringLiteral("sound"), QStringLiteral("PlayNamedSound"), {name});
    }
    // " Ding " becomes "ding" before the check and the path.
    const QString plain = name.trimmed().toLower();
    if (!isPlainSoundName(plain)) {
        return;
    }
    const QString path = pathOf(plain);
    // Unlike PlayEventSound, a name whose file is absent plays nothing here.
    if (QFileInfo(path).isFile()) {
        player_.playFile(path, true);
    }
}

}  // namespace platform
