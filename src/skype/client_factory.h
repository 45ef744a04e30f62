#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "skype/client.h"

namespace platform {
class Transcript;
}

namespace skype {

// Which client the program drives, from --client= (or PELLAMOR_CLIENT):
//   "sim" or ""     the simulated client with the bundled demo scenario (the default)
//   "sim:FILE.json" the simulated client with a scenario file
//   "none"          no client object at all, as on a machine without the client
struct ClientChoice {
    enum class Kind { Simulated, None };
    Kind kind = Kind::Simulated;
    QString scenarioPath;  // empty: the bundled demo
};

// Throws std::invalid_argument for an unknown choice.
ClientChoice parseClientChoice(const QString& value);

struct ClientOptions {
    ClientChoice choice;
    QString controlPath;                         // --sim-control= (or PELLAMOR_SIM_CONTROL)
    platform::Transcript* transcript = nullptr;  // may be null
};

// Creates the client object. Throws ClientError 429 when no client object can be created
// (the "none" choice), sim::ScenarioError for a scenario that cannot be used, and
// std::runtime_error when the control channel cannot be opened.
std::unique_ptr<Client> createClient(const ClientOptions& options, QObject* parent = nullptr);

}  // namespace skype
