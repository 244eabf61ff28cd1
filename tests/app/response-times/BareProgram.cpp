// The bare SDL program that the game is measured against: what SDL, the sound server and a
// 60 Hz loop cost by themselves.

#include <SDL2/SDL.h>
#include <atomic>
#include <cmath>

#include "Child.h"
#include "Programs.h"

namespace response_times {

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 512; // as the game asks
constexpr int kToneFrames = kRate / 10;

struct Tone {
    std::atomic<bool> requested{false};
    std::atomic<double> firstBlock{0.0}; // when the first block of the last tone left
    int played = kToneFrames;            // frames of the tone played so far (audio thread)
};
Tone g_tone;

void SDLCALL Callback(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    bool started = false;
    if (g_tone.requested.exchange(false)) {
        g_tone.played = 0;
        started = true;
    }
    for (int i = 0; i < frames; ++i, ++g_tone.played) {
        const float v = g_tone.played < kToneFrames
                            ? 0.3f * std::sin(2.0f * 3.14159265f * 880.0f *
                                              static_cast<float>(g_tone.played) / kRate)
                            : 0.0f;
        out[2 * i] = out[2 * i + 1] = v;
    }
    if (started)
        g_tone.firstBlock = Now();
}

std::atomic<double> g_keySeen{0.0};

int SDLCALL WatchKeys(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0)
        g_keySeen = Now();
    return 0;
}

// A window, the audio device, and the loop; a tone at once or at every key.
int Run(bool onKeys) {
    Mark("main", Now());
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    if (window == nullptr)
        return 1;
    Mark("window", Now());
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kFrames;
    want.callback = Callback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
        return 1;
    Mark("audio", Now());
    Say("granted " + std::to_string(have.samples));
    if (!onKeys)
        g_tone.requested = true;
    SDL_PauseAudioDevice(device, 0);
    if (onKeys) {
        SDL_AddEventWatch(WatchKeys, nullptr);
        SDL_SetWindowInputFocus(window);
        SDL_RaiseWindow(window);
    }

    const double end = Now() + 1.5;
    bool ready = false;
    double pendingKey = 0.0;
    while (onKeys ? !AskedToQuit() : Now() < end) {
        const double frameStart = Now();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !ready) {
                ready = true;
                Say("ready");
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                g_tone.firstBlock = 0.0;
                g_tone.requested = true;
                pendingKey = g_keySeen.load();
            }
        }
        if (pendingKey != 0.0 && g_tone.firstBlock.load() != 0.0) {
            char text[128];
            std::snprintf(text, sizeof text, "beep seen=%.6f started=%.6f left=%.6f", pendingKey,
                          pendingKey, g_tone.firstBlock.load());
            Say(text);
            pendingKey = 0.0;
        }
        if (!onKeys && g_tone.firstBlock.load() != 0.0 && pendingKey == 0.0) {
            Mark("left", g_tone.firstBlock.load());
            pendingKey = -1.0;
        }
        const double left = 1.0 / 60.0 - (Now() - frameStart);
        if (left > 0.0)
            SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    SDL_CloseAudioDevice(device);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace

int RunBareStart() {
    return Run(false);
}

int RunBareKeys() {
    return Run(true);
}

} // namespace response_times
