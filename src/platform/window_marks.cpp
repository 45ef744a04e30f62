#include "platform/window_marks.h"

#include <QObject>
#include <QVariant>

namespace platform {

namespace {

constexpr char kControlId[] = "controlId";
constexpr char kUserData[] = "userData";

void setMark(QObject* window, const char* name, int value) {
    if (window) {
        window->setProperty(name, value);
    }
}

int mark(const QObject* window, const char* name) {
    if (!window) {
        return 0;
    }
    bool ok = false;
    const int value = window->property(name).toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

void SetControlId(QObject* window, int id) {
    setMark(window, kControlId, id);
}

int GetControlId(const QObject* window) {
    return mark(window, kControlId);
}

void setWindowUserData(QObject* window, int value) {
    setMark(window, kUserData, value);
}

int windowUserData(const QObject* window) {
    return mark(window, kUserData);
}

}  // namespace platform
