#pragma once

#include "game/TrackObject.h"

// A coin in a lane: the player car collects it on touching it.
class CCoin : public CTrackObject {
  public:
    void Think() override;
    void Reset() override;
    void Consume() override;
    void OnCollide(CTrackObject* other) override;
};

// An obstacle in a lane: the player car crashes on touching it.
class CObstacle : public CTrackObject {
  public:
    void Think() override;
    void Reset() override;
    void Consume() override;
    void OnCollide(CTrackObject* other) override;
};
