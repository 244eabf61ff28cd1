#include "audio/PositionalAudio.h"

#include "audio/SoundBank.h"
#include "platform/mixer/Mixer.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

class Thing : public CTrackObject {
  public:
    Thing() { m_data = &m_record; }
    void Think() override {}
    void Reset() override {}
    void Consume() override {}
    void OnCollide(CTrackObject*) override {}

    TrackObjectData m_record;
};

// A level of 1000 objects, three to a row 10 units apart, raced through at speed 100 and 60
// frames a second while the real mixer (or SDL's dummy driver) mixes what plays.
void BM_UpdateAudio3D(benchmark::State& state) {
    test::InTempDir dir;
    test::WriteGameSounds(".");
    platform::mixer::Start();
    LoadMenuSounds();
    LoadGameSounds();

    std::vector<std::unique_ptr<Thing>> things;
    std::vector<CTrackObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        things.push_back(std::make_unique<Thing>());
        TrackObjectData& d = things.back()->m_record;
        if (i == 0) {
            d.m_kind = KindPlayer;
            d.m_flags = 0x2F;
            d.m_speed = 100.0f;
            d.m_direction = {0, 0, 1};
        } else {
            d.m_kind = i % 2 == 0 ? KindCoin : KindObstacle;
            d.m_flags = 0x7;
            d.m_position = {10.0f * static_cast<float>(i % 3 - 1), -2.0f,
                            10.0f * static_cast<float>(i / 3)};
        }
        objects.push_back(things.back().get());
    }
    TrackObjectData& player = things[0]->m_record;
    const int count = static_cast<int>(objects.size());
    const float end = 10.0f * (1000 / 3 + 1);
    StartRaceAudio(objects.data(), count);
    for (auto _ : state) {
        player.m_position.m_z += 100.0f / 60.0f;
        if (player.m_position.m_z > end) { // every loop has stopped: race the level again
            player.m_position.m_z = 0.0f;
            StartRaceAudio(objects.data(), count);
        }
        UpdateAudio3D(objects.data(), count, player);
    }
}
BENCHMARK(BM_UpdateAudio3D);

} // namespace
