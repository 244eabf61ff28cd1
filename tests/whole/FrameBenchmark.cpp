// One racing frame of the game's logic: the mode manager's frame with the game's step, the
// objects' moves and the positional audio, on a level built from the shipped file at level 30.
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "game/PlayerCar.h"
#include "platform/mixer/Mixer.h"
#include "platform/speech/Speech.h"
#include "tests/whole/WholeGame.h"

namespace {

void RacingFrame(benchmark::State& state) {
    test::WholeGame game("1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n"
                         "5 EVE. 1000\r\n");
    platform::speech::SetMode(platform::speech::Mode::Silent);
    CGameFlow& flow = game.m_flow;
    flow.m_session = new CGameSession(30);
    flow.m_mode = FlowSession;
    std::vector<float> mix(2 * platform::mixer::kSampleRate / 60);
    int objects = 0;

    for (auto _ : state) {
        // Into the race, and on to the next level once one is passed: not measured.
        while (flow.m_session->m_state != SessionRacing)
            game.Frame({KeySpace});
        objects = flow.m_session->m_objectCount;
        // The car never runs out of lives, so the race goes on.
        static_cast<CPlayerCar*>(flow.m_session->m_objects[0])->m_lives = 3;
        game.m_globals.Hold({KeyUp});
        game.m_globals.Step(test::WholeGame::kFrame);

        const auto begin = std::chrono::steady_clock::now();
        flow.FrameUpdate();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());

        // The mix goes on as it would in real time, so that sounds end and free their channels.
        platform::mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
    }
    state.counters["objects"] = objects;
}

BENCHMARK(RacingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace
