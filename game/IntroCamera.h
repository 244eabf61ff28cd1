#pragma once

#include "game/TrackObject.h"

enum CameraState : int {
    CameraChoose = 0, // the next Think chooses a fly-in
    CameraFlying = 1,
    CameraDone = 2,
};

enum CameraFlyIn : int {
    FlyInNone = -1,
    FlyInBehind = 0, // from above and behind the start
    FlyInAhead = 1,  // from high above, far ahead
};

// The view during the countdown: flies in from one of two start points, chosen at random,
// towards the car's start position. Never drawn, touched or heard.
class CIntroCamera : public CTrackObject {
  public:
    CIntroCamera();

    void Think() override;
    void Reset() override;
    void Consume() override {}
    void OnCollide(CTrackObject*) override {}

    void StartFlyInBehind();
    void StartFlyInAhead();

    int m_state = CameraChoose;
    int m_flyIn = FlyInNone;
    Vec3 m_target;
    float m_approachRate = 0.0f;
    float m_endTime = 0.0f;

  private:
    void StartFlyIn(CameraFlyIn flyIn, Vec3 from);
};
