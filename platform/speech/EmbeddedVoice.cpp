#include "platform/speech/EmbeddedVoice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace platform::speech::embedded {

namespace {

// Short blocks, so that playback can start as soon as the first one exists.
constexpr int kBlockMilliseconds = 20;

struct Engine {
    bool ready = false;
    int sampleRate = 0;

    ~Engine() {
        if (ready)
            espeak_ng_Terminate();
    }

    // The espeak_ng_* calls report a missing data folder as a status instead of ending the
    // process, as the older espeak_Initialize would.
    bool Open() {
        if (ready)
            return true;
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK)
            return false;
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBlockMilliseconds, nullptr) !=
                ENS_OK ||
            espeak_ng_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE) != ENS_OK) {
            espeak_ng_Terminate();
            return false;
        }
        espeak_SetSynthCallback(&Engine::Deliver);
        sampleRate = espeak_ng_GetSampleRate();
        ready = true;
        return true;
    }

    static int Deliver(short* samples, int count, espeak_EVENT* events) {
        const auto* sink = static_cast<const Sink*>(events->user_data);
        if (samples != nullptr && count > 0 && sink != nullptr)
            (*sink)(samples, count);
        return 0; // go on
    }
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

} // namespace

bool Synthesize(const std::string& utf8, const Sink& sink) {
    Engine& engine = TheEngine();
    if (!engine.Open())
        return false;
    // No markup and no end pause: the text as it stands, with the engine's own reading of it.
    espeak_ng_Synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, const_cast<Sink*>(&sink));
    return true;
}

int SampleRate() {
    return TheEngine().sampleRate;
}

} // namespace platform::speech::embedded
