// The contact list with many contacts, on real widgets offscreen: one whole refill of
// 10,000 contacts, and a burst of 2,000 status events on a 2,000-contact list, each
// followed by the full refresh the presence handler does, with the selection checked after
// every event.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <array>
#include <memory>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "speech/reader/silent_reader.h"

namespace {

// Contact i gets handle uzivatel.i, a first name from a cycle of 10, status (i % 8) - 1 (so -1 to
// 6) and a relation from a cycle of 7: four friend, then pending, waiting, blocked. For i = 12
// that is "Dana Číslo 12", status 3, relation waiting.
QByteArray scenarioWith(int users) {
    static const char* relations[] = {"friend",  "friend",  "friend", "friend",
                                      "pending", "waiting", "blocked"};
    static const char* first[] = {"Adam",  "Čestmír", "Dana",   "Eliška", "Řehoř",
                                  "Šárka", "Žofie",   "Zuzana", "ňouma",  "Petr"};
    QJsonArray list;
    for (int i = 0; i < users; ++i) {
        list.append(QJsonObject{
            {"handle", QStringLiteral("uzivatel.%1").arg(i)},
            {"fullName",
             QStringLiteral("%1 Číslo %2").arg(QString::fromUtf8(first[i % 10])).arg(i)},
            {"status", (i % 8) - 1},
            {"moodText", QStringLiteral("Nálada %1").arg(i)},
            {"relation", QString::fromLatin1(relations[i % 7])},
        });
    }
    // The own account carries only a handle; only the users vary with `users`.
    QJsonObject root{{"me", QJsonObject{{"handle", "karel.dvorak"}}}, {"users", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A contact list on offscreen widgets, attached to a simulated client with `users` users.
struct Fixture {
    explicit Fixture(int users)
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        bridge.setReader(std::make_unique<speech::SilentReader>());
        client = std::make_unique<skype::sim::SimClient>(
            skype::sim::parseScenario(scenarioWith(users), QStringLiteral("bench")), nullptr);
        // The client is attached before the list exists, and the loop below pumps events until the
        // client reports at least one group.
        client->setDelayScale(0.0);
        client->AttachClient(8, false);
        QElapsedTimer waited;
        waited.start();
        // Each pass waits at most 10 ms for events; after 5000 ms without a group the fixture goes
        // on anyway.
        while (client->GroupList().Count() == 0 && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        for (QAction& filter : filters) {
            filter.setCheckable(true);
        }
        settings.setShowContactsFilter(1);
        contacts::ContactList::Widgets widgets;
        widgets.window = &window;
        widgets.lstContact = &lstContact;
        widgets.txtAddress = &txtAddress;
        widgets.Label1 = &Label1;
        widgets.filters = {&filters[0], &filters[1], &filters[2], &filters[3]};
        // The list is built last, after every widget and service it is handed. The client getter
        // reads the member through `this` on each call rather than capturing the pointer once.
        list = std::make_unique<contacts::ContactList>(
            widgets,
            contacts::ContactList::Deps{
                [this] { return client.get(); }, bridge, settings, preferences, {}, {}, {}});
    }

    // The child widgets are declared after their parent window and `list` last, so members are
    // destroyed in reverse: the list first, then the children, then the window.
    QWidget window;
    QListWidget lstContact{&window};
    QLineEdit txtAddress{&window};
    QLabel Label1{&window};
    std::array<QAction, 4> filters;
    speech::ReaderBridge bridge;
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::CommonPreferences preferences;
    std::unique_ptr<skype::sim::SimClient> client;
    std::unique_ptr<contacts::ContactList> list;
};

void BM_FillUsersList10000(benchmark::State& state) {
    Fixture f(10000);
    for (auto _ : state) {
        f.list->FillUsersList();
        benchmark::DoNotOptimize(f.lstContact.count());
    }
    // Rows shown after the last refill: the filter set to 1 may keep fewer than the 10,000
    // contacts.
    state.counters["listed"] = f.lstContact.count();
}
BENCHMARK(BM_FillUsersList10000)->Unit(benchmark::kMillisecond);

// 2,000 status events, each followed by a full refresh; reports the time of the whole burst.
void BM_StatusBurst2000(benchmark::State& state) {
    Fixture f(2000);
    // Filled once before timing, so the list has rows; the row choice below takes the event number
    // modulo the row count, which must not be zero.
    f.list->FillUsersList();
    int wrong = 0;
    // Keeps counting across the three iterations, so each pass over the 2,000 users gives them new
    // statuses.
    int event = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i, ++event) {
            const int row = event % f.lstContact.count();
            f.lstContact.setCurrentRow(row);
            const QString selected = f.lstContact.currentItem()->text();
            // For event 1 the status is (0 + 1) % 7 = 1; for event 2001 (same user, second
            // iteration) it is (1 + 2001) % 7 = 0.
            const QString line =
                QStringLiteral(R"({"event":"status","user":"uzivatel.%1","status":%2})")
                    .arg(event % 2000)
                    .arg((event / 2000 + event) % 7);
            f.client->applyControlLine(line.toUtf8());
            f.list->RefreshKeepingSelection();
            const QListWidgetItem* current = f.lstContact.currentItem();
            // An event counts as wrong when no row is current, the current row's text changed, or
            // the list's shown contacts differ in number from the widget's rows.
            if (!current || current->text() != selected ||
                f.list->shownContacts().size() != static_cast<size_t>(f.lstContact.count())) {
                ++wrong;
            }
        }
    }
    // Summed over all iterations; any wrong event fails the whole benchmark after timing.
    state.counters["wrong_after_event"] = wrong;
    if (wrong > 0) {
        state.SkipWithError("the list or its selection was wrong after an event");
    }
}
BENCHMARK(BM_StatusBurst2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
