#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// One line per call that leaves the program (to the reader, the speech engine, the sound
// player, and every mutating call to the client), for people who cannot hear the program
// and for the end-to-end tests. UTF-8; fields separated by a tab; a backslash, tab, CR or LF
// inside a field is written as \\, \t, \r or \n. The first field is the channel ("reader",
// "engine", "sound", "client"), the second the operation, then its arguments.
class Transcript {
  public:
    // Null (and *error set) when the file cannot be opened for appending.
    static std::unique_ptr<Transcript> open(const QString& path, QString* error = nullptr);

    void record(const QString& channel, const QString& operation,
                const QStringList& arguments = {});

    static QString escapeField(const QString& field);
    static QString formatLine(const QString& channel, const QString& operation,
                              const QStringList& arguments);

  private:
    explicit Transcript(std::unique_ptr<QFile> file) : file_(std::move(file)) {}
    std::unique_ptr<QFile> file_;
};

}  // namespace platform
