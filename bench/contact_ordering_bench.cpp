// Ordering and filtering a list of 10,000 contacts, as every contact list refill does. The
// whole refill should take under 50 ms; this step should take a few of them.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "contacts/contact_ordering.h"

namespace {

// The conversations fall on every 100th contact (uzivatel.0, uzivatel.100, … uzivatel.9900).
constexpr int kContactCount = 10000;
constexpr int kConversationCount = 100;

contacts::ContactRecords makeContacts() {
    const QStringList firstWords = {
        "Uživatel", "Čestmír", "ňouma",  "Žofie",  "adam",  "Řehoř", ".tečka",  "12 opic",
        "Šárka",    "Ďáblík",  "Eliška", "zuzana", "Ťapka", "Cyril", " mezera", "Íva",
    };
    const qint32 statuses[] = {-1,
                               0,
                               1,
                               2,
                               3,
                               4,
                               5,
                               6,
                               contacts::kStatusNoInformation,
                               contacts::kStatusAwaitsAuthorisation,
                               contacts::kStatusBlocked};
    contacts::ContactRecords records;
    records.reserve(kContactCount);
    for (int i = 0; i < kContactCount; ++i) {
        contacts::ContactRecord record;
        // A deterministic spread of first words, so the input is far from sorted.
        const int pick = (i * 7919) % kContactCount;
        record.Text = QStringLiteral("%1 Číslo %2 Žluťoučký")
                          .arg(firstWords[pick % firstWords.size()])
                          .arg(pick);
        record.Handle = QStringLiteral("uzivatel.%1").arg(i);
        // The 11 statuses cycle with i, mixing ordinary values with the special no-information,
        // awaiting-authorisation and blocked marks.
        record.Status = statuses[i % std::size(statuses)];
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<contacts::ConversationMark> makeConversations() {
    std::vector<contacts::ConversationMark> conversations;
    for (int i = 0; i < kConversationCount; ++i) {
        // The second field alternates 1 and 2 between conversations.
        conversations.push_back(
            {QStringLiteral("uzivatel.%1").arg(i * (kContactCount / kConversationCount)),
             i % 2 + 1});
    }
    return conversations;
}

// Outside the timed loop: report an unsorted result rather than time a wrong one.
void reportIfUnsorted(const contacts::ContactRecords& records) {
    // Checks the SortKey that the ordering call leaves in each record, ascending.
    const bool sorted =
        std::is_sorted(records.begin(), records.end(),
                       [](const auto& a, const auto& b) { return a.SortKey < b.SortKey; });
    if (!sorted) {
        std::fprintf(stderr, "contact_ordering_bench: the contacts came out unsorted\n");
    }
}

void orderAndFilter(benchmark::State& state, int filter) {
    const contacts::ContactRecords gathered = makeContacts();
    const std::vector<contacts::ConversationMark> conversations = makeConversations();
    contacts::ContactRecords shown;
    {
        // One untimed call on its own copy, so an ordering fault is reported once and does not
        // touch the timed input.
        contacts::ContactRecords all = gathered;
        contacts::OrderAndFilterContacts(all, shown, false, filter == contacts::kFilterNewMessages,
                                         filter, conversations);
        reportIfUnsorted(all);
    }
    contacts::ContactRecords all;
    for (auto _ : state) {
        // The copy from `gathered` happens with timing paused; only the ordering and filtering are
        // measured.
        state.PauseTiming();
        all = gathered;  // every refill starts from a freshly gathered list
        state.ResumeTiming();
        // The third argument is true only for the new-messages filter; the conversation marks are
        // passed to both filters alike.
        contacts::OrderAndFilterContacts(all, shown, false, filter == contacts::kFilterNewMessages,
                                         filter, conversations);
        benchmark::DoNotOptimize(shown.data());
    }
    // Counts the contacts kept by the filter in the last iteration.
    state.counters["shown"] = static_cast<double>(shown.size());
}

void OrderAndFilterAll(benchmark::State& state) {
    orderAndFilter(state, contacts::kFilterAll);
}
BENCHMARK(OrderAndFilterAll)->Unit(benchmark::kMillisecond);

void OrderAndFilterNewMessages(benchmark::State& state) {
    orderAndFilter(state, contacts::kFilterNewMessages);
}
BENCHMARK(OrderAndFilterNewMessages)->Unit(benchmark::kMillisecond);

}  // namespace
