#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <vector>

#include "host/FrameWait.h"

namespace {

SDL_Event KeyEvent(Uint32 type, Uint8 repeat) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    event.key.repeat = repeat;
    return event;
}

SDL_Event OtherEvent() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    return event;
}

// The clock stands still while events wait, and the frame is due once none is left: every
// event queued before the wait is seen, unless something ends the wait first.
double StillWhileEventsWait() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ? 0.0 : 1.0;
}

class FrameWait : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Waits with the events queued; the types of those handled, and whether a key ended it.
    bool Wait(std::vector<SDL_Event> queued, bool goOn = true) {
        for (SDL_Event& event : queued)
            SDL_PushEvent(&event);
        return WaitForFrameDue(StillWhileEventsWait, 0.5, [&](const SDL_Event& event) {
            m_handled.push_back(event.type);
            return goOn;
        });
    }

    std::vector<Uint32> m_handled;
};

struct Case {
    const char* name;
    std::vector<SDL_Event> queued;
    bool endedByKey;
    std::vector<Uint32> handled;
};

TEST_F(FrameWait, AKeyEndsTheWaitAndEveryOtherEventIsHandledOnTheWay) {
    const Case cases[] = {
        {"a press", {KeyEvent(SDL_KEYDOWN, 0)}, true, {SDL_KEYDOWN}},
        {"a release", {KeyEvent(SDL_KEYUP, 0)}, true, {SDL_KEYUP}},
        {"another event, then a press",
         {OtherEvent(), KeyEvent(SDL_KEYDOWN, 0)},
         true,
         {SDL_USEREVENT, SDL_KEYDOWN}},
        {"a press, then another event",
         {KeyEvent(SDL_KEYDOWN, 0), OtherEvent()},
         true,
         {SDL_KEYDOWN}},
        {"SDL's repeat of a held key", {KeyEvent(SDL_KEYDOWN, 1)}, false, {SDL_KEYDOWN}},
        {"no key", {OtherEvent(), OtherEvent()}, false, {SDL_USEREVENT, SDL_USEREVENT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_handled.clear();
        EXPECT_EQ(Wait(c.queued), c.endedByKey);
        EXPECT_EQ(m_handled, c.handled);
    }
}

TEST_F(FrameWait, AHandlerThatStopsEndsTheWaitBeforeTheKeyAfterIt) {
    EXPECT_FALSE(Wait({OtherEvent(), KeyEvent(SDL_KEYDOWN, 0)}, false));
    EXPECT_EQ(m_handled, std::vector<Uint32>{SDL_USEREVENT});
}

TEST_F(FrameWait, AFrameAlreadyDueWaitsForNothing) {
    SDL_Event key = KeyEvent(SDL_KEYDOWN, 0);
    SDL_PushEvent(&key);
    EXPECT_FALSE(WaitForFrameDue([] { return 2.0; }, 1.0,
                                 [&](const SDL_Event& event) {
                                     m_handled.push_back(event.type);
                                     return true;
                                 }));
    EXPECT_TRUE(m_handled.empty()); // the key is left for the frame's own poll
}

} // namespace
