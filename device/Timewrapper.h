// A calendar moment with its local broken-down time and its log-line texts.
#pragma once

#include <ctime>
#include <string>

class TimeWrapper {
public:
    TimeWrapper();
    explicit TimeWrapper(std::time_t t);
    // Also refreshes Tm; if localtime_r fails, Tm keeps its previous contents although Time has
    // changed.
    virtual void SetTime(std::time_t t);
    virtual ~TimeWrapper() = default;
    virtual TimeWrapper& Assign(const TimeWrapper& other);
    virtual bool IsPast();
    virtual std::tm* GetTm();
    virtual void AddSeconds(int n);
    virtual void AddHours(int n);
    virtual void AddDays(int n);
    // Seconds from other to this moment: negative when this one is earlier.
    virtual int Compare(const TimeWrapper& other);
    // Empty for a null format or a text over 119 characters.
    virtual std::string Format(const char* format);
    virtual std::string DateString();  // "%m/%d/%Y"
    virtual std::string TimeString();  // "%H:%M:%S"

    static TimeWrapper Now();

    std::time_t Time = 0;
    std::tm Tm{};
};
