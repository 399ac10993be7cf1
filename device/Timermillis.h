// A stopwatch in milliseconds and whole seconds on the program's millisecond clock.
#pragma once

#include <cstdint>

class TimerMillis {
public:
    TimerMillis();
    virtual void Start();
    virtual ~TimerMillis() = default;
    virtual void StartWithOffset(int ms);
    virtual int ElapsedMillis();
    virtual int ElapsedSeconds();

    // Milliseconds of the calendar clock in 32-bit arithmetic; only differences matter.
    static std::int32_t NowMillis();

    std::int32_t StartMillis = 0;
};
