/*
 * Pure string helpers that build and return new strings: suffixing, first and all replacement, a
 * template filler built on those two, and a word scanner that works from a 1-based position.
 */
#include "speech/text_routines.h"

namespace speech {

QString EnsureSuffix(const QString& text, const QString& suffix) {
    return text.endsWith(suffix) ? text : text + suffix;
}

QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement) {
    // An empty find is turned into no match here, since indexOf of an empty string would match at
    // position 0 and insert the replacement in front.
    const qsizetype at = find.isEmpty() ? -1 : text.indexOf(find);
    if (at < 0) {
        return text;
    }
    QString result = text;
    return result.replace(at, find.size(), replacement);
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty()) {
        return text;
    }
    QString result = text;
    return result.replace(find, replacement);
}

QString FormatTemplate(const QString& templ, const QString& p1, const QString& p2,
                       const QString& p3, const QString& p4) {
    // Line breaks are replaced first, so a "%^" inside p1 to p4 stays; each slot is then filled
    // once in order, so "A%1%^B%1" with p1 "x" gives "Ax\r\nB%1".
    QString result = ReplaceAll(templ, QStringLiteral("%^"), QStringLiteral("\r\n"));
    result = ReplaceFirst(result, QStringLiteral("%1"), p1);
    result = ReplaceFirst(result, QStringLiteral("%2"), p2);
    result = ReplaceFirst(result, QStringLiteral("%3"), p3);
    return ReplaceFirst(result, QStringLiteral("%4"), p4);
}

QString ExtractWord(const QString& text, qsizetype start, const QString& separators) {
    if (start < 1 || start > text.size()) {
        return {};
    }
    // Leading separators are taken too: in "ab, cd" start 1 gives "ab, " and start 3 gives ", ",
    // the loop stopping at the first non-separator after any separator.
    qsizetype end = start - 1;
    bool separatorMet = false;
    for (; end < text.size(); ++end) {
        const bool isSeparator = separators.contains(text.at(end));
        if (!isSeparator && separatorMet) {
            break;
        }
        separatorMet = separatorMet || isSeparator;
    }
    return text.mid(start - 1, end - (start - 1));
}

QString WordAt(const QString& text, qsizetype start) {
    return ExtractWord(text, start, QStringLiteral(" .,:!?\\/\r\n\t"));
}

}  // namespace speech
