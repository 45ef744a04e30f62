#pragma once

#include <QString>

namespace speech {

// Small text routines shared by every part of the program. Positions are 1-based
// and counted in UTF-16 code units, like the caret positions of the edit controls.

// `text` with `suffix` appended unless it already ends with it.
QString EnsureSuffix(const QString& text, const QString& suffix);

// The first occurrence of `find` replaced; the text unchanged when `find` is empty.
QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement);

// Every occurrence replaced, left to right, without rescanning replaced text;
// the text unchanged when `find` is empty.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// Every "%^" becomes CR LF, then the first "%1" … "%4" become p1 … p4.
QString FormatTemplate(const QString& templ, const QString& p1 = {}, const QString& p2 = {},
                       const QString& p3 = {}, const QString& p4 = {});

// The characters from `start` through the first word and the separators after it;
// empty when `start` lies outside the text.
QString ExtractWord(const QString& text, qsizetype start, const QString& separators);

// ExtractWord with the separators space . , : ! ? \ / CR LF tab.
QString WordAt(const QString& text, qsizetype start);

}  // namespace speech
