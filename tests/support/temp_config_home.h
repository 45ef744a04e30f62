#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/qt_printers.h"

// Points XDG_CONFIG_HOME (and XDG_DOCUMENTS_DIR) at a fresh temporary folder for the
// lifetime of the object and restores the previous values afterwards.
class TempConfigHome {
  public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }

  private:
    QTemporaryDir dir_;
    QByteArray oldConfigHome_;
    bool hadConfigHome_;
};

// Helpers for test files.
QByteArray readAllBytes(const QString& path);
void writeAllBytes(const QString& path, const QByteArray& bytes);
