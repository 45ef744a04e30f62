/*
 * Recognizes a pitch element only at the very start of a text and returns its pitch, clamped to
 * the allowed range, together with the element's length so a caller can skip past it. Anything
 * malformed yields nothing.
 */
#include "speech/engine/pitch_element.h"

#include <algorithm>

namespace speech {

namespace {

const QString kOpening = QStringLiteral("<pitch absmiddle=\"");
const QString kClosing = QStringLiteral("\">");

}  // namespace

std::optional<PitchElement> parsePitchElement(const QString& text) {
    if (!text.startsWith(kOpening)) {
        return std::nullopt;
    }
    qsizetype at = kOpening.size();
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    const qsizetype digitsStart = at;
    qint64 magnitude = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // Saturate: anything past the range clamps the same way.
        magnitude = std::min<qint64>(magnitude * 10 + (text[at].unicode() - u'0'), 1000);
        ++at;
    }
    // A sign with no digits after it, or anything between the digits and the closing quote,
    // rejects the element. For example, <pitch absmiddle="-25"> reads 25 and negates it to -25.
    // That clamps to -10, and the length is 18+3+2=23.
    if (at == digitsStart || QStringView(text).mid(at, kClosing.size()) != kClosing) {
        return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return PitchElement{static_cast<qint32>(std::clamp<qint64>(value, kMinPitch, kMaxPitch)),
                        at + kClosing.size()};
}

}  // namespace speech
