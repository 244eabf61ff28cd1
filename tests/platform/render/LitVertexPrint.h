#pragma once

#include <cstring>
#include <ostream>

#include "platform/render/RenderTypes.h"

// Vertices compared bit for bit and printed, for the tests of what the mesh reader keeps exactly.
// In the vertex's own (global) namespace, so that the standard algorithms find them.
inline bool operator==(const LitVertex& a, const LitVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::ostream& operator<<(std::ostream& out, const LitVertex& v) {
    return out << "(" << v.x << " " << v.y << " " << v.z << " | " << v.nx << " " << v.ny << " "
               << v.nz << " | " << v.u << " " << v.v << ")";
}
