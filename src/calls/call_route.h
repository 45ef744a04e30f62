#pragma once

#include <QString>

// How a call is placed: clients from version 7 on take a call address through the desktop,
// older ones are asked directly. Pure.
namespace calls {

// True when the first character of the client's version text, read as a number (0 when it
// is no digit), is above 6.
bool callsThroughAddress(const QString& clientVersion);

// "skype:" + handle + "?call"
QString callAddress(const QString& handle);

}  // namespace calls
