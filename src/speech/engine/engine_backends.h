#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "speech/engine/engine.h"

namespace speech {

// The engine named `kind`: "espeak" (also the default for an empty kind) or "silent".
// Throws std::invalid_argument for any other kind. When `parent` is given the engine is
// also its child: release the pointer to the parent or outlive it.
std::unique_ptr<SpeechEngine> createEngine(const QString& kind, QObject* parent = nullptr);

}  // namespace speech
