#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace speech {

inline constexpr qint32 kMinPitch = -10;
inline constexpr qint32 kMaxPitch = 10;

// The leading pitch element of an engine text: <pitch absmiddle="N">.
struct PitchElement {
    qint32 pitch = 0;      // clamped to kMinPitch..kMaxPitch
    qsizetype length = 0;  // UTF-16 units of the element itself
};

// The element at the very start of `text`, or nothing when the text does not begin with a
// well-formed one (such a text is spoken as it stands, "<" included). N is an optional sign
// and decimal digits; values out of range are clamped.
std::optional<PitchElement> parsePitchElement(const QString& text);

}  // namespace speech
