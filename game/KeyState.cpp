/*
 * Keeps one byte per game key; a slot outside 1..6 is ignored when set and reads as up, so callers
 * need no range check.
 */
#include "game/KeyState.h"

CKeyState* g_keys = nullptr;

namespace {

bool IsSlot(int slot) {
    return slot >= 1 && slot <= CKeyState::kSlotCount;
}

} // namespace

CKeyState::CKeyState() : m_down{} {}

void CKeyState::SetDown(int slot) {
    if (IsSlot(slot))
        m_down[slot - 1] = 1;
}

void CKeyState::SetUp(int slot) {
    if (IsSlot(slot))
        m_down[slot - 1] = 0;
}

bool CKeyState::IsDown(int slot) const {
    return IsSlot(slot) && m_down[slot - 1] != 0;
}
