#pragma once

#include "game/TrackObject.h"

namespace test {

// Owns a level's object array as the level builder returns it: the array, its objects and
// their records.
class BuiltLevel {
  public:
    BuiltLevel(CTrackObject** objects, int count) : m_objects(objects), m_count(count) {}
    BuiltLevel(const BuiltLevel&) = delete;
    BuiltLevel& operator=(const BuiltLevel&) = delete;
    ~BuiltLevel() {
        for (int i = 0; i < m_count; ++i) {
            delete m_objects[i]->m_data;
            delete m_objects[i];
        }
        delete[] m_objects;
    }

    CTrackObject* operator[](int i) const { return m_objects[i]; }
    CTrackObject** Objects() const { return m_objects; }
    int Count() const { return m_count; }

  private:
    CTrackObject** m_objects;
    int m_count;
};

} // namespace test
