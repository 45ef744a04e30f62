/*
 * Points XDG_CONFIG_HOME at a temporary folder while the object lives, then restores or unsets it,
 * and gives tests whole-file read and write helpers.
 */
#include "support/temp_config_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempConfigHome::TempConfigHome()
    : oldConfigHome_(qgetenv("XDG_CONFIG_HOME")),
      hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
}

TempConfigHome::~TempConfigHome() {
    // A variable that was set but empty is restored as set, not removed.
    if (hadConfigHome_) {
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

QByteArray readAllBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file reads as empty.
        return {};
    }
    return file.readAll();
}

void writeAllBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}
