// The simulated client with 10,000 users: loading the scenario, and walking the contact
// groups and their users as the contact list's gathering does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"

namespace {

constexpr int kUsers = 10000;

// Status cycles 0 to 5, and relation cycles through seven entries, three of them friend. Only
// users whose index is a multiple of 3 get the group Rodina; user 6, for example, has status 0,
// relation stranger and that group.
QByteArray bigScenario() {
    static const char* relations[] = {"friend",  "friend",  "friend",  "pending",
                                      "waiting", "blocked", "stranger"};
    QJsonArray users;
    for (int i = 0; i < kUsers; ++i) {
        users.append(QJsonObject{
            {"handle", QStringLiteral("uzivatel.%1").arg(i)},
            {"fullName", QStringLiteral("Uživatel Číslo %1 Žluťoučký").arg(i)},
            {"status", i % 6},
            {"moodText", QStringLiteral("Nálada %1").arg(i)},
            {"city", QStringLiteral("Praha")},
            {"relation", QString::fromLatin1(relations[i % 7])},
            {"groups", i % 3 == 0 ? QJsonArray{"Rodina"} : QJsonArray{}},
        });
    }
    const QJsonObject root{
        {"me", QJsonObject{{"handle", "karel.dvorak"}, {"fullName", "Karel Dvořák"}}},
        {"users", users},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// ru_maxrss is the high-water mark of the whole process so far, so it also covers earlier
// benchmarks in the same run; on Linux its unit is KiB.
long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void LoadTenThousandUsers(benchmark::State& state) {
    // Built once outside the loop, so only parsing the JSON and building the client are timed.
    const QByteArray json = bigScenario();
    for (auto _ : state) {
        skype::sim::Scenario scenario = skype::sim::parseScenario(json, QStringLiteral("big.json"));
        skype::sim::SimClient client(std::move(scenario), nullptr);
        benchmark::DoNotOptimize(client.AttachStatus());
    }
    state.counters["scenario_bytes"] = static_cast<double>(json.size());
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(LoadTenThousandUsers)->Unit(benchmark::kMillisecond);

void WalkContactGroups(benchmark::State& state) {
    skype::sim::SimClient client(skype::sim::parseScenario(bigScenario(), "big.json"), nullptr);
    client.setDelayScale(0);
    client.AttachClient(8, false);
    QElapsedTimer waited;
    waited.start();
    // Groups arrive through the event loop, so the loop is pumped until the first group is there
    // or 5 s pass. If no group ever arrives, the timed loop walks nothing.
    while (client.ContactGroups().Count() == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    qint64 seen = 0;
    for (auto _ : state) {
        for (const skype::GroupPtr& group : client.ContactGroups()) {
            for (const skype::UserPtr& user : group->Users()) {
                // Summing into seen uses every value read, so the optimiser cannot drop the walk.
                seen += user->Handle().size() + user->FullName().size() + user->OnlineStatus();
            }
        }
    }
    benchmark::DoNotOptimize(seen);
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(WalkContactGroups)->Unit(benchmark::kMillisecond);

}  // namespace
