#pragma once

#include "app/TrackBends.h"
#include "platform/render/RenderTypes.h"

enum TrackVariant : int {
    TrackPlain = 0,  // lane floors and lines
    TrackTunnel = 1, // the same closed by walls and a ceiling
};

// The look of a level: its track's variant and bend, and the ambient light.
struct TrackStyle {
    int m_variant;
    int m_bendKind;
    D3DCOLOR m_ambientColour;
};

// The style of a level, by its number modulo 11.
const TrackStyle& TrackStyleOfLevel(int level);
