#include "app/SceneGeometry.h"

#include <cmath>

#include "app/TrackGeometry.h"
#include "game/GameSession.h"
#include "game/TrackObject.h"

CTrackObject* FollowedObject(const CGameSession& s) {
    const bool introCamera = s.m_state == SessionCountdown ||
                             (s.m_state == SessionPaused && s.m_resumeState == SessionCountdown);
    for (int i = 0; i < s.m_objectCount; ++i) {
        CTrackObject* object = s.m_objects[i];
        if (introCamera ? object->m_data->m_kind == KindCamera : object->IsPlayer())
            return object;
    }
    return nullptr;
}

CameraPose CameraPoseOf(const CTrackGeometry& track, const TrackObjectData& followed) {
    const Vec3& p = followed.m_position;
    const Vec3& o = followed.m_orientation;
    const float a = kBendAmplitude;
    const float f = kBendFrequency;
    CameraPose pose;
    Vec3 up;
    track.GetUpVector(&up, p.m_x, p.m_y, p.m_z, a, f);
    pose.up = Vector3{up.m_x, up.m_y, up.m_z};
    pose.eye = Vector3{p.m_x + track.GetOffsetX(p.m_x, p.m_y, p.m_z, a, f),
                       p.m_y + track.GetOffsetY(p.m_x, p.m_y, p.m_z, a, f), p.m_z};
    const bool bent = track.m_bendKind == BendSpiral || track.m_bendKind == BendRoll ||
                      track.m_bendKind == BendWave;
    if (track.m_built && bent) {
        // Along the bend, so the view neither turns with the heading nor spins with a crash.
        const float z = p.m_z + kCameraLookAhead;
        pose.at = Vector3{p.m_x + track.GetOffsetX(p.m_x, p.m_y, z, a, f),
                          p.m_y + track.GetOffsetY(p.m_x, p.m_y, z, a, f), z};
    } else {
        pose.at = Vector3{p.m_x + o.m_x, p.m_y + o.m_y, p.m_z + o.m_z};
    }
    return pose;
}

bool IsBehind(const Vector3& q, const Vector3& eye, const Vector3& dir) {
    const float dot = (q.x - eye.x) * dir.x + (q.y - eye.y) * dir.y + (q.z - eye.z) * dir.z;
    return dot < 0.0f;
}

float DistanceFromEye(const Vector3& q, const Vector3& eye) {
    const float dx = q.x - eye.x;
    const float dy = q.y - eye.y;
    const float dz = q.z - eye.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsTrackQuadDrawn(const Vector3& q, const Vector3& eye, const Vector3& dir) {
    const float distance = DistanceFromEye(q, eye);
    return !((IsBehind(q, eye, dir) && distance > kTrackBehindCullDistance) ||
             distance > kDrawDistance);
}

bool IsObjectDrawn(const Vector3& q, const Vector3& eye, const Vector3& dir) {
    return !(IsBehind(q, eye, dir) || DistanceFromEye(q, eye) > kDrawDistance);
}
