#pragma once

#include "game/TrackObject.h"

// Values of the car record's m_state; the numbers are not consecutive.
enum PlayerState : int {
    PlayerStarting = 1,   // the speed limits ramp up
    PlayerRacing = 3,     // both limits at their full values
    PlayerCrashed = 4,    // replaced within the same call by respawning or dead
    PlayerRespawning = 5, // standing and spinning, passing through everything
    PlayerDead = 7,
};

// Values of the car record's m_laneChange.
enum LaneChange : int {
    LaneChangeNone = 0,
    LaneChangeRight = 1, // towards +x
    LaneChangeLeft = 2,  // towards -x
};

// The car the player drives: three lanes at x = -10, 0 and +10, a speed between two limits that
// ramp up at the start and after every crash, and a life lost on every obstacle.
class CPlayerCar : public CTrackObject {
  public:
    void Think() override;
    void Reset() override;
    void Consume() override {}
    void OnCollide(CTrackObject* other) override;
    bool IsPlayer() const override { return true; }

    // Called in every racing frame after the collision pass, in this order.
    void HandleInput();
    void UpdateLaneChange();

    int m_level = 0;
    int m_lives = 0;
    int m_coins = 0;
    float m_minSpeed = 0.0f;
    float m_maxSpeed = 0.0f;
    float m_respawnTime = 0.0f;
    float m_laneFrom = 0.0f;
    float m_laneTo = 0.0f;
    float m_laneArrivalTime = 0.0f;

  private:
    void StartLaneChange(float from, float to, LaneChange direction);
    void AnnounceLane();
};
