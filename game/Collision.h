#pragma once

#include "game/TrackObject.h"

// The collision pass of one active object against every collidable object of a level, in array
// order. Two objects touch when the sum of their radii is greater than the distance of their
// centres; then the active object's OnCollide runs first, the other's second.
void CollideWithAll(CTrackObject* active, CTrackObject** objects, int count);
