/*
 * Overloads GoogleTest's PrintTo for Qt text, lists and geometry, so a failed assertion shows
 * values such as "abc", {"a", "b"} or QRect(1, 2, 3 x 4) rather than opaque bytes.
 */
#pragma once

#include <QByteArray>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt values in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    // A separator goes before every item but the first, so {"a", "b"} prints with no leading or
    // trailing comma.
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list.at(i), out);
    }
    *out << '}';
}

inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QLine& l, std::ostream* out) {
    *out << "QLine(" << l.x1() << ", " << l.y1() << " to " << l.x2() << ", " << l.y2() << ')';
}
