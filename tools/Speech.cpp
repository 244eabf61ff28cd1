#include "tools/Speech.h"

#include <algorithm>
#include <cmath>
#include <espeak-ng/espeak_ng.h>
#include <stdexcept>

#include "tools/Synth.h"

namespace tools {

namespace {

int Collect(short* pcm, int count, espeak_EVENT* events) {
    if (pcm == nullptr || events == nullptr)
        return 0;
    auto* wave = static_cast<Wave*>(events->user_data);
    for (int i = 0; i < count; ++i)
        wave->samples.push_back(static_cast<float>(pcm[i] / 32768.0));
    return 0;
}

void Check(espeak_ng_STATUS status, const char* what) {
    if (status == ENS_OK)
        return;
    char message[256];
    espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
    throw std::runtime_error(std::string("speech: ") + what + ": " + message);
}

// Cuts the silence that the engine leaves around the words, keeping a few milliseconds.
void TrimSilence(Wave& wave) {
    const float threshold = 0.01f;
    auto loud = [&](float v) { return std::fabs(v) > threshold; };
    auto first = std::find_if(wave.samples.begin(), wave.samples.end(), loud);
    auto last = std::find_if(wave.samples.rbegin(), wave.samples.rend(), loud).base();
    if (first >= last) {
        wave.samples.clear();
        return;
    }
    const auto keep = static_cast<std::ptrdiff_t>(wave.rate / 200);
    first = std::max(wave.samples.begin(), first - keep);
    last = std::min(wave.samples.end(), last + keep);
    wave.samples = std::vector<float>(first, last);
    FadeEdges(wave, 0.004);
}

} // namespace

SpeechSynth::SpeechSynth() {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status != ENS_OK) {
        espeak_ng_ClearErrorContext(&context);
        Check(status, "cannot start libespeak-ng");
    }
    Check(espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr), "no output");
    espeak_SetSynthCallback(Collect);
    Check(espeak_ng_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE), "no default voice");
    // The prompts are mixed with synthesised sounds at the game's one sound rate.
    if (espeak_ng_GetSampleRate() != kSoundRate)
        throw std::runtime_error("speech: unexpected sample rate");
}

SpeechSynth::~SpeechSynth() {
    espeak_ng_Terminate();
}

Wave SpeechSynth::Say(const std::string& text, int wordsPerMinute) {
    Check(espeak_ng_SetParameter(espeakRATE, wordsPerMinute, 0), "cannot set the rate");
    Wave wave;
    wave.rate = espeak_ng_GetSampleRate();
    Check(espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                               nullptr, &wave),
          "cannot speak");
    TrimSilence(wave);
    return wave;
}

Wave SpeechSynth::SayWithin(const std::string& text, int wordsPerMinute, double maxSeconds) {
    for (int rate = wordsPerMinute; rate <= espeakRATE_MAXIMUM; rate += 10) {
        Wave wave = Say(text, rate);
        if (wave.Seconds() <= maxSeconds)
            return wave;
    }
    throw std::runtime_error("speech: \"" + text + "\" does not fit into " +
                             std::to_string(maxSeconds) + " s");
}

} // namespace tools
