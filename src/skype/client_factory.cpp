#include "skype/client_factory.h"

#include <stdexcept>

#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"

namespace skype {

ClientChoice parseClientChoice(const QString& value) {
    if (value.isEmpty() || value == QLatin1String("sim")) {
        return {};
    }
    if (value.startsWith(QLatin1String("sim:")) && value.size() > 4) {
        return {ClientChoice::Kind::Simulated, value.mid(4)};
    }
    if (value == QLatin1String("none")) {
        return {ClientChoice::Kind::None, {}};
    }
    throw std::invalid_argument(
        QStringLiteral("unknown client \"%1\" (use sim, sim:FILE.json or none)")
            .arg(value)
            .toStdString());
}

std::unique_ptr<Client> createClient(const ClientOptions& options, QObject* parent) {
    if (options.choice.kind == ClientChoice::Kind::None) {
        throw ClientError(429, QStringLiteral("ActiveX component can't create object"));
    }
    sim::Scenario scenario = options.choice.scenarioPath.isEmpty()
                                 ? sim::demoScenario()
                                 : sim::loadScenarioFile(options.choice.scenarioPath);
    auto client = std::make_unique<sim::SimClient>(std::move(scenario), options.transcript, parent);
    if (!options.controlPath.isEmpty()) {
        QString error;
        if (!client->openControlChannel(options.controlPath, &error)) {
            throw std::runtime_error(
                QStringLiteral("%1: %2").arg(options.controlPath, error).toStdString());
        }
    }
    return client;
}

}  // namespace skype
