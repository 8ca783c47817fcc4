#include "client/espeakengine.h"

#include "client/soundthread.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <chrono>
#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace omens {

namespace {

enum class Output { None, Playback, Retrieval };

// espeak-ng's one library state, as this process uses it. The library is loaded once and never
// shut down: espeak-ng 1.51 crashes on its own thread when initialised again after
// espeak_ng_Terminate, so a window that closes leaves it to the next one.
struct SharedVoice {
    QMutex mutex; // guards everything here and every call into espeak-ng
    bool dataTried = false;
    bool dataReady = false;
    bool playbackTried = false;
    Output output = Output::None;
    bool voiceReady = false;
};

SharedVoice &sharedVoice() {
    static SharedVoice voice;
    return voice;
}

QString statusText(espeak_ng_STATUS status) {
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

bool loadVoiceData(SharedVoice &v) {
    if (v.dataTried) return v.dataReady;
    v.dataTried = true;
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status != ENS_OK) {
        qCWarning(lcSound) << "no speech: espeak-ng data missing:" << statusText(status);
        return false;
    }
    v.dataReady = true;
    return true;
}

bool selectEnglish(SharedVoice &v) {
    const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
    v.voiceReady = status == ENS_OK;
    if (!v.voiceReady) qCWarning(lcSound) << "no speech: no English voice:" << statusText(status);
    return v.voiceReady;
}

// Opens and closes the default audio output the way espeak-ng is about to, through the
// pcaudiolib it links against. espeak-ng itself only finds a missing device while speaking, on
// its own thread, once per phrase. The open runs on a thread of its own and is given a few
// seconds: an ALSA device held by another program blocks the open until it is released.
bool audioOutputOpens() {
    using CreateFn = void *(*)(const char *, const char *, const char *);
    using OpenFn = int (*)(void *, int, std::uint32_t, std::uint8_t);
    using ReleaseFn = void (*)(void *);
    constexpr int kFormatS16LE = 2; // AUDIO_OBJECT_FORMAT_S16LE
    constexpr std::uint32_t kRate = 22050;

    void *library = dlopen("libpcaudio.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    const auto create = reinterpret_cast<CreateFn>(dlsym(library, "create_audio_device_object"));
    const auto open = reinterpret_cast<OpenFn>(dlsym(library, "audio_object_open"));
    const auto close = reinterpret_cast<ReleaseFn>(dlsym(library, "audio_object_close"));
    const auto destroy = reinterpret_cast<ReleaseFn>(dlsym(library, "audio_object_destroy"));
    if (!create || !open || !close || !destroy) return false;

    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> result = opened->get_future();
    std::thread([=] {
        bool ok = false;
        if (void *device = create(nullptr, "Omens & Graces", "Speech")) {
            ok = open(device, kFormatS16LE, kRate, 1) == 0;
            if (ok) close(device);
            destroy(device);
        }
        opened->set_value(ok);
    }).detach();
    return result.wait_for(std::chrono::seconds(3)) == std::future_status::ready && result.get();
}

bool openPlayback(SharedVoice &v) {
    if (v.output == Output::Playback) return v.voiceReady;
    if (v.output != Output::None || v.playbackTried) return false;
    v.playbackTried = true;
    if (!loadVoiceData(v)) return false;
    if (!audioOutputOpens()) {
        qCInfo(lcSound) << "no speech: no audio output";
        return false;
    }
    const espeak_ng_STATUS status =
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SPEAK_AUDIO, 0, nullptr);
    if (status != ENS_OK) {
        qCWarning(lcSound) << "no speech: espeak-ng output:" << statusText(status);
        return false;
    }
    v.output = Output::Playback;
    return selectEnglish(v);
}

bool openRetrieval(SharedVoice &v) {
    if (v.output == Output::Retrieval) return v.voiceReady;
    if (v.output != Output::None || !loadVoiceData(v)) return false;
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return false;
    v.output = Output::Retrieval;
    return selectEnglish(v);
}

// Retrieval mode hands each block of samples to this callback, on the calling thread; the
// events carry the user data given to espeak_ng_Synthesize.
int collectSamples(short *wave, int count, espeak_EVENT *events) {
    if (wave && count > 0 && events && events->user_data) {
        auto *samples = static_cast<std::vector<std::int16_t> *>(events->user_data);
        samples->insert(samples->end(), wave, wave + count);
    }
    return 0; // go on
}

} // namespace

EspeakEngine::EspeakEngine() {
    SharedVoice &v = sharedVoice();
    QMutexLocker lock(&v.mutex);
    m_available = openPlayback(v);
}

EspeakEngine::~EspeakEngine() = default;

void EspeakEngine::speak(const QString &phrase) {
    if (!m_available || phrase.isEmpty()) return;
    const QByteArray text = phrase.toUtf8();
    SharedVoice &v = sharedVoice();
    QMutexLocker lock(&v.mutex);
    // Plain text (no markup flag): a player's name cannot inject speech commands.
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8, nullptr, nullptr);
    if (status != ENS_OK)
        throw std::runtime_error("espeak-ng: " + statusText(status).toStdString());
}

RenderedPhrase renderPhrase(const QString &phrase) {
    RenderedPhrase rendered;
    SharedVoice &v = sharedVoice();
    QMutexLocker lock(&v.mutex);
    if (!openRetrieval(v)) return rendered;
    espeak_SetSynthCallback(&collectSamples);
    const QByteArray text = phrase.toUtf8();
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8, nullptr, &rendered.samples);
    if (status == ENS_OK)
        rendered.sampleRate = espeak_ng_GetSampleRate();
    else
        rendered.samples.clear();
    return rendered;
}

} // namespace omens
