#include "game/Collision.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Records the order of contacts in a shared log.
class Probe : public CTrackObject {
  public:
    Probe(char name, std::string& log, float radius, Vec3 position, bool takeOff = false)
        : m_name(name), m_log(log), m_takeOff(takeOff) {
        m_record.m_radius = radius;
        m_record.m_position = position;
        m_record.m_flags = FlagCollidable;
        m_data = &m_record;
    }
    void Think() override {}
    void Reset() override {}
    void Consume() override { m_record.m_flags = FlagConsumed; }
    void OnCollide(CTrackObject* other) override {
        m_log += m_name;
        m_log += static_cast<Probe*>(other)->m_name;
        m_log += ' ';
        if (m_takeOff)
            Consume();
    }

  private:
    char m_name;
    std::string& m_log;
    bool m_takeOff;
    TrackObjectData m_record;
};

TEST(CollideWithAll, TouchesOnlyCloserThanSumOfRadiiActiveFirst) {
    struct Case {
        Vec3 position;
        std::string log;
    };
    // Radii 3 and 2: contact below a distance of 5.
    const Case cases[] = {
        {{0.0f, 0.0f, 5.0f}, ""},         {{3.0f, 0.0f, 4.0f}, ""},
        {{0.0f, 0.0f, 4.999f}, "ab ba "}, {{3.0f, 0.0f, -3.999f}, "ab ba "},
        {{0.0f, -2.0f, 4.0f}, "ab ba "},
    };
    for (const Case& c : cases) {
        std::string log;
        Probe a('a', log, 3.0f, {});
        Probe b('b', log, 2.0f, c.position);
        CTrackObject* objects[] = {&b};
        CollideWithAll(&a, objects, 1);
        EXPECT_EQ(log, c.log) << c.position.m_x << ", " << c.position.m_z;
    }
}

TEST(CollideWithAll, SkipsObjectsTakenOffEarlierInPass) {
    std::string log;
    Probe car('a', log, 3.0f, {});
    Probe coin('c', log, 3.0f, {0.0f, 0.0f, 1.0f}, true);
    Probe wall('w', log, 2.0f, {0.0f, 0.0f, -1.0f});
    Probe far('f', log, 2.0f, {10.0f, 0.0f, 0.0f});
    CTrackObject* objects[] = {&car, &coin, &far, &coin, &wall};
    CollideWithAll(&car, objects, 5);
    EXPECT_EQ(log, "aa aa ac ca aw wa ");
}

} // namespace
