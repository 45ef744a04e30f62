#include "platform/canberra_sound_player.h"

#include <canberra.h>
#include <dlfcn.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "platform/wav_info.h"

namespace platform {

namespace {

constexpr const char* kApplicationName = "Pellamor";
constexpr const char* kApplicationId = "cz.pellamor.Pellamor";

// How long past its play time a synchronous play may take to report its end, how long
// to wait when the play time cannot be read from the file, and a ceiling for headers that
// claim a play time of days.
constexpr std::chrono::milliseconds kFinishMargin{500};
constexpr std::chrono::milliseconds kUnknownPlayTime{3000};
constexpr std::chrono::milliseconds kLongestWait{std::chrono::minutes(10)};

struct ProplistDeleter {
    void operator()(ca_proplist* p) const { ca_proplist_destroy(p); }
};
using Proplist = std::unique_ptr<ca_proplist, ProplistDeleter>;

Proplist eventProps(const QString& path) {
    ca_proplist* raw = nullptr;
    if (ca_proplist_create(&raw) != CA_SUCCESS) {
        return nullptr;
    }
    Proplist props(raw);
    if (ca_proplist_sets(raw, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData()) !=
            CA_SUCCESS ||
        ca_proplist_sets(raw, CA_PROP_MEDIA_ROLE, "event") != CA_SUCCESS) {
        return nullptr;
    }
    return props;
}

void onFinished(ca_context* /*context*/, std::uint32_t id, int /*error*/, void* userdata) {
    static_cast<PlayFinishes*>(userdata)->finished(id);
}

// libcanberra unloads its driver module when a context is destroyed, while the driver's
// play threads may still be returning through the module's code (they signal "done"
// before they exit): a crash some time after the player went. Keep the driver modules
// libcanberra has loaded mapped for the life of the process.
void pinDriverModules() {
    std::vector<QByteArray> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            static_cast<std::vector<QByteArray>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    for (const QByteArray& name : loaded) {
        if (QFileInfo(QFile::decodeName(name))
                .fileName()
                .startsWith(QLatin1String("libcanberra-"))) {
            // Never closed: the reference is the pin.
            dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
}

std::chrono::milliseconds waitBound(const QString& path) {
    const auto playTime = wavDuration(path);
    return playTime ? std::min(*playTime + kFinishMargin, kLongestWait) : kUnknownPlayTime;
}

}  // namespace

void PlayFinishes::expect(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    waiting_[id] = false;
}

void PlayFinishes::finished(std::uint32_t id) {
    {
        std::lock_guard lock(mutex_);
        const auto it = waiting_.find(id);
        if (it == waiting_.end()) {
            return;
        }
        it->second = true;
    }
    changed_.notify_all();
}

bool PlayFinishes::waitFor(std::uint32_t id, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    const bool finished = changed_.wait_for(lock, bound, [&] {
        const auto it = waiting_.find(id);
        return it != waiting_.end() && it->second;
    });
    waiting_.erase(id);
    return finished;
}

void PlayFinishes::forget(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    waiting_.erase(id);
}

std::unique_ptr<CanberraSoundPlayer> CanberraSoundPlayer::create() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        return nullptr;
    }
    if (ca_context_change_props(context, CA_PROP_APPLICATION_NAME, kApplicationName,
                                CA_PROP_APPLICATION_ID, kApplicationId,
                                static_cast<const char*>(nullptr)) != CA_SUCCESS ||
        ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        return nullptr;
    }
    pinDriverModules();
    return std::unique_ptr<CanberraSoundPlayer>(new CanberraSoundPlayer(context));
}

CanberraSoundPlayer::CanberraSoundPlayer(ca_context* context) : context_(context) {}

CanberraSoundPlayer::~CanberraSoundPlayer() {
    ca_context_destroy(context_);
}

std::uint32_t CanberraSoundPlayer::nextId() {
    std::uint32_t id = ++lastId_;
    while (id == 0) {  // after wrapping around
        id = ++lastId_;
    }
    return id;
}

CanberraSoundPlayer::Outcome CanberraSoundPlayer::play(const QString& path, bool wait) {
    const std::uint32_t id = nextId();
    if (wait) {
        return playAndWait(path, id);
    }
    const Proplist props = eventProps(path);
    if (!props || ca_context_play_full(context_, id, props.get(), nullptr, nullptr) < 0) {
        return Outcome::Failed;
    }
    return Outcome::Started;
}

CanberraSoundPlayer::Outcome CanberraSoundPlayer::playAndWait(const QString& path,
                                                              std::uint32_t id) {
    const Proplist props = eventProps(path);
    if (!props) {
        return Outcome::Failed;
    }
    const std::chrono::milliseconds bound = waitBound(path);
    finishes_.expect(id);
    // Without a sound card this fails at once; the callback is then never called.
    if (ca_context_play_full(context_, id, props.get(), &onFinished, &finishes_) < 0) {
        finishes_.forget(id);
        return Outcome::Failed;
    }
    if (finishes_.waitFor(id, bound)) {
        return Outcome::Finished;
    }
    // The id is forgotten by now, so the cancel's own report is ignored.
    ca_context_cancel(context_, id);
    return Outcome::TimedOut;
}

}  // namespace platform
