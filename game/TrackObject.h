#pragma once

#include "game/TrackObjectData.h"

// Base of everything on the track. The object points to its record; whoever deletes the object
// deletes the record too.
class CTrackObject {
  public:
    CTrackObject() = default;
    CTrackObject(const CTrackObject&) = delete;
    CTrackObject& operator=(const CTrackObject&) = delete;
    virtual ~CTrackObject() = default;

    virtual void Think() = 0;
    virtual void Reset() = 0;
    virtual void Consume() = 0;
    virtual void OnCollide(CTrackObject* other) = 0;
    virtual bool IsPlayer() const;
    // Per-frame motion and turning, shared by every kind.
    virtual void Move();

    TrackObjectData* m_data = nullptr;
};
