#pragma once

#include <QString>
#include <stdexcept>

namespace skype {

// A member of the client failed. `number` is the client's error number (429: no client
// object could be created).
class ClientError : public std::runtime_error {
  public:
    ClientError(int number, const QString& description)
        : std::runtime_error(QStringLiteral("%1 (%2)").arg(description).arg(number).toStdString()),
          number_(number),
          description_(description) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }

  private:
    int number_;
    QString description_;
};

}  // namespace skype
