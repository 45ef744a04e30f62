#pragma once

#include <QList>
#include <memory>

#include "skype/client_error.h"

namespace skype {

// A snapshot collection of client objects: Count, Item from 1, and iteration.
template <typename T>
class Collection {
  public:
    using Ptr = std::shared_ptr<T>;

    Collection() = default;
    explicit Collection(QList<Ptr> items) : items_(std::move(items)) {}

    int Count() const { return static_cast<int>(items_.size()); }

    // Items are numbered from 1, as the client numbers them.
    Ptr Item(int index) const {
        if (index < 1 || index > items_.size()) {
            throw ClientError(9, QStringLiteral("Index out of range"));
        }
        return items_.at(index - 1);
    }

    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

  private:
    QList<Ptr> items_;
};

}  // namespace skype
