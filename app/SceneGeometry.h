#pragma once

#include "platform/render/RenderTypes.h"

class CGameSession;
class CTrackGeometry;
class CTrackObject;
struct TrackObjectData;

constexpr float kCameraLookAhead = 50.0f;
constexpr float kDrawDistance = 1000.0f;
constexpr float kTrackBehindCullDistance = 20.0f;

// The object the view follows: the intro camera during the countdown (also paused from it),
// the player car in every other state; null when the game holds none.
CTrackObject* FollowedObject(const CGameSession& session);

struct CameraPose {
    Vector3 eye;
    Vector3 at;
    Vector3 up;
};

// The view from a followed object on the track as bent: the eye at the object's own bent
// position; on a built, bent track the look-at point is the bent point 50 units ahead, else the
// position plus the orientation; up turns with a roll.
CameraPose CameraPoseOf(const CTrackGeometry& track, const TrackObjectData& followed);

// A point behind the plane through the eye across the view; a product that is not a number is
// not behind.
bool IsBehind(const Vector3& point, const Vector3& eye, const Vector3& viewDirection);
float DistanceFromEye(const Vector3& point, const Vector3& eye);

// A track quad, tested at its first corner: kept behind the eye up to 20 units, ahead up to
// 1000.
bool IsTrackQuadDrawn(const Vector3& firstCorner, const Vector3& eye, const Vector3& viewDirection);
// A coin or obstacle at its bent position: ahead of the eye and within 1000 units.
bool IsObjectDrawn(const Vector3& position, const Vector3& eye, const Vector3& viewDirection);
