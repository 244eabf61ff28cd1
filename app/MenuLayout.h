#pragma once

#include "platform/render/RenderTypes.h"

// One of the nine places of the level chooser: the level numbers around the chosen one, larger
// and yellow for it, smaller and red further off.
struct ChooserSlot {
    bool drawn = false; // only levels 1 to 20 are drawn
    int level = 0;
    float x = 0.0f;
    float scale = 0.0f;
    D3DCOLOR colour = 0;
};

// Slot k (0 to 8) with the chosen level in slot 4.
ChooserSlot LevelChooserSlot(int chosenLevel, int k);

// The colour of row r (0 to 4) of the high-score table: yellow for the best, towards orange.
D3DCOLOR HighScoreRowColour(int row);
