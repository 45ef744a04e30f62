#include "contacts/list_texts.h"

#include <QListWidget>
#include <algorithm>

#include "contacts/contact_record.h"

namespace contacts {

QString spokenStatusWords(const QString& clientWords) {
    if (clientWords.toLower() == QStringLiteral("neprítomný")) {
        return QStringLiteral("Nepřítomný");
    }
    return clientWords;
}

QString specialStatusText(qint32 status) {
    switch (status) {
        case kStatusNoInformation:
            return QStringLiteral("Nesdílí informace ");
        case kStatusAwaitsAuthorisation:
            return QStringLiteral("Čeká na autorizaci ");
        case kStatusBlocked:
            return QStringLiteral("Blokovaný ");
        default:
            return {};
    }
}

namespace {

// The list's current rows, read from the texts it was last given where those still fit.
struct Rows {
    QListWidget& list;
    const QStringList& previous;

    bool holds(int row, const QString& text) const {
        return previous.size() == list.count() ? previous.at(row) == text
                                               : list.item(row)->text() == text;
    }
};

// When the rows [head, head + count) differ from `texts` only by one item that moved from
// one end of the range to the other (a contact whose status changed), moves that item and
// returns true.
bool moveOne(QListWidget& list, const Rows& rows, const QStringList& texts, int head, int count) {
    const auto sameShifted = [&](int oldFrom, int newFrom) {
        for (int i = 0; i < count - 1; ++i) {
            if (!rows.holds(oldFrom + i, texts.at(newFrom + i))) {
                return false;
            }
        }
        return true;
    };
    const int last = head + count - 1;
    if (sameShifted(head + 1, head)) {  // the first row moved down to the last
        QListWidgetItem* item = list.takeItem(head);
        item->setText(texts.at(last));
        list.insertItem(last, item);
        return true;
    }
    if (sameShifted(head, head + 1)) {  // the last row moved up to the first
        QListWidgetItem* item = list.takeItem(last);
        item->setText(texts.at(head));
        list.insertItem(head, item);
        return true;
    }
    return false;
}

}  // namespace

void setListTexts(QListWidget& list, const QStringList& previous, const QStringList& texts) {
    const Rows rows{list, previous};
    const int before = list.count();
    const int after = static_cast<int>(texts.size());
    int head = 0;
    while (head < before && head < after && rows.holds(head, texts.at(head))) {
        ++head;
    }
    int tail = 0;
    while (tail < before - head && tail < after - head &&
           rows.holds(before - 1 - tail, texts.at(after - 1 - tail))) {
        ++tail;
    }
    const int oldMiddle = before - head - tail;
    const int newMiddle = after - head - tail;
    if (oldMiddle == newMiddle && oldMiddle > 1 && moveOne(list, rows, texts, head, oldMiddle)) {
        list.setCurrentRow(-1);
        list.clearSelection();
        return;
    }
    const int common = std::min(oldMiddle, newMiddle);
    for (int i = 0; i < common; ++i) {
        list.item(head + i)->setText(texts.at(head + i));
    }
    if (newMiddle > oldMiddle) {
        list.insertItems(head + common, texts.mid(head + common, newMiddle - common));
    } else {
        for (int row = head + oldMiddle - 1; row >= head + common; --row) {
            delete list.takeItem(row);
        }
    }
    list.setCurrentRow(-1);
    list.clearSelection();
}

}  // namespace contacts
