#pragma once

// Slots of the six game keys, 1..6.
enum KeySlot : int {
    KeyUp = 1,
    KeyDown = 2,
    KeyRight = 3,
    KeyLeft = 4,
    KeyEscape = 5,
    KeySpace = 6,
};

// Held state of the six game keys. Keys are levels, not presses: every reader makes its own
// presses and repeats out of them.
class CKeyState {
  public:
    static constexpr int kSlotCount = 6;

    CKeyState();

    void SetDown(int slot);
    void SetUp(int slot);
    bool IsDown(int slot) const;

    unsigned char m_down[kSlotCount];
};

extern CKeyState* g_keys;
