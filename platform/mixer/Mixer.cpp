#include "platform/mixer/Mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>

namespace platform::mixer {

namespace {

struct State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    ALint resampler = -1; // the one every source uses; -1 keeps OpenAL's default
    SDL_AudioDeviceID sdlDevice = 0;
    int grantedFrames = 0;
    Output output = Output::None;
    bool pulledByHand = false; // the loopback output of StartLoopback, rendered by its caller
    bool tried = false;
    std::string noDevice; // why the start opened no audio device; empty when it did
    std::atomic<uint64_t> framesRendered{0};
    std::mutex observerLock;
    RenderObserver observer;
    std::mutex preparerLock;
    RenderPreparer preparer;
    std::future<bool> starting; // a start on a thread of its own, until it is waited for

    ~State() {
        if (starting.valid())
            starting.wait();
        Shutdown();
    }

    void Shutdown() {
        // The callback must be gone before the device it renders from.
        if (sdlDevice != 0) {
            SDL_CloseAudioDevice(sdlDevice);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlDevice = 0;
        }
        if (context != nullptr) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device != nullptr) {
            alcCloseDevice(device);
            device = nullptr;
        }
        output = Output::None;
    }
};

State& S() {
    static State state;
    return state;
}

void Mix(float* out, int frames) {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.preparerLock);
        if (s.preparer)
            s.preparer(frames);
    }
    s.renderSamples(s.device, out, frames);
    // The limiter holds the mix at full scale, which is brought down to the ceiling; at a sudden
    // loud onset the limiter may overshoot by a hair, which is cut here rather than passed on.
    std::for_each(out, out + static_cast<ptrdiff_t>(frames) * kChannels,
                  [](float& v) { v = std::clamp(v * kPeakCeiling, -kPeakCeiling, kPeakCeiling); });
    s.framesRendered.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(s.observerLock);
    if (s.observer)
        s.observer(out, frames);
}

void SDLCALL Callback(void*, Uint8* stream, int bytes) {
    Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

// The best of OpenAL Soft's resamplers up to 23rd-order sinc, whose stop band mirrors nothing
// audible back from sounds at other rates than the output's; higher orders cost more for no gain
// that can be heard. Their names are "Linear", "Cubic", "11th order Sinc", "23rd order Sinc" and
// so on, a faster variant of each sinc before it.
ALint ChooseResampler() {
    if (alIsExtensionPresent("AL_SOFT_source_resampler") == AL_FALSE)
        return -1;
    auto name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    if (name == nullptr)
        return -1;
    ALint best = -1;
    long bestOrder = 0;
    for (ALint i = 0; i < alGetInteger(AL_NUM_RESAMPLERS_SOFT); ++i) {
        const char* text = name(AL_RESAMPLER_NAME_SOFT, i);
        if (text == nullptr || std::strstr(text, "Sinc") == nullptr)
            continue;
        const long order = std::strtol(text, nullptr, 10);
        if (order <= 23 && order >= bestOrder) {
            best = i;
            bestOrder = order;
        }
    }
    return best;
}

bool OpenLoopback() {
    State& s = S();
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || isFormatSupported == nullptr || s.renderSamples == nullptr)
        return false;
    s.device = openLoopback(nullptr);
    if (s.device == nullptr)
        return false;
    if (isFormatSupported(s.device, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
        s.Shutdown();
        return false;
    }
    // Plain panning without HRTF, so that levels are what the sources ask for; the limiter keeps
    // the sum of many loops that start together from clipping, and leaves a mix that stays under
    // full scale as it is.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSampleRate,
                                 ALC_MONO_SOURCES,
                                 240,
                                 ALC_STEREO_SOURCES,
                                 16,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_TRUE,
                                 0};
    s.context = alcCreateContext(s.device, attributes);
    if (s.context == nullptr || alcMakeContextCurrent(s.context) == ALC_FALSE) {
        s.Shutdown();
        return false;
    }
    alListenerf(AL_GAIN, kMixGain);
    s.resampler = ChooseResampler();
    return true;
}

bool OpenSdl(const char* driver) {
    State& s = S();
    // Over SDL_AUDIODRIVER too: a driver named there that cannot open must not keep the fallback
    // from running.
    if (driver != nullptr)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zindrel");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kCallbackFrames;
    want.callback = Callback;
    SDL_AudioSpec have{};
    s.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.grantedFrames = have.samples;
    SDL_PauseAudioDevice(s.sdlDevice, 0);
    return true;
}

// A start begun in the background is over before anything else looks at the state.
void AwaitStart() {
    State& s = S();
    if (s.starting.valid())
        s.starting.get();
}

bool StartHere() {
    State& s = S();
    if (s.output != Output::None || s.tried)
        return s.output != Output::None;
    s.tried = true;
    if (!OpenLoopback()) {
        s.noDevice = "OpenAL Soft gives no loopback device";
        return false;
    }
    if (OpenSdl(nullptr)) {
        s.output = Output::Device;
        return true;
    }
    const char* why = SDL_GetError();
    s.noDevice = why != nullptr && *why != '\0' ? why : "SDL gives no reason";
    if (OpenSdl("dummy"))
        s.output = Output::Dummy;
    else
        s.output = Output::Loopback; // nothing pulls the mix: the game plays on in silence
    return true;
}

} // namespace

bool Start() {
    AwaitStart();
    return StartHere();
}

void StartInBackground() {
    State& s = S();
    if (s.starting.valid() || s.output != Output::None || s.tried)
        return;
    s.starting = std::async(std::launch::async, [] {
        const bool started = StartHere();
        // What SDL keeps for this thread (its error text) goes with it.
        SDL_TLSCleanup();
        return started;
    });
}

bool StartLoopback() {
    AwaitStart();
    State& s = S();
    if (s.output != Output::None)
        return true;
    s.tried = true;
    if (!OpenLoopback())
        return false;
    s.output = Output::Loopback;
    s.pulledByHand = true;
    return true;
}

std::string NoDeviceReason() {
    AwaitStart();
    return S().noDevice;
}

bool IsStarted() {
    AwaitStart();
    return S().output != Output::None;
}

Output CurrentOutput() {
    AwaitStart();
    return S().output;
}

bool IsPulled() {
    AwaitStart();
    State& s = S();
    switch (s.output) {
    case Output::Device:
    case Output::Dummy:
        return SDL_GetAudioDeviceStatus(s.sdlDevice) != SDL_AUDIO_STOPPED;
    case Output::Loopback:
        return s.pulledByHand;
    case Output::None:
        break;
    }
    return false;
}

int GrantedCallbackFrames() {
    AwaitStart();
    return S().grantedFrames;
}

void Render(float* out, int frames) {
    State& s = S();
    if (s.output != Output::Loopback || frames <= 0)
        return;
    Mix(out, frames);
}

uint64_t FramesRendered() {
    return S().framesRendered.load(std::memory_order_relaxed);
}

void UseBestResampler(unsigned source) {
    if (S().resampler >= 0)
        alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, S().resampler);
}

void SetRenderPreparer(RenderPreparer preparer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.preparerLock);
    s.preparer = std::move(preparer);
}

void SetRenderObserver(RenderObserver observer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.observerLock);
    s.observer = std::move(observer);
}

} // namespace platform::mixer
