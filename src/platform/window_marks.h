#pragma once

class QObject;

// Numbers the program pins on its windows: a control's identifier (which control of a
// form it is) and a free value for the window's owner. They live as dynamic properties
// ("controlId", "userData"), so they vanish with the object.
namespace platform {

void SetControlId(QObject* window, int id);
// 0 when none was set or for null.
int GetControlId(const QObject* window);

void setWindowUserData(QObject* window, int value);
// 0 when none was set or for null.
int windowUserData(const QObject* window);

}  // namespace platform
