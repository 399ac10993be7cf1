#include "Timewrapper.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "Clock.h"

namespace {
// Products of the int arithmetic wrap in 32 bits as the interface's ints do,
// without overflowing.
int Wrap32(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }
}  // namespace

TimeWrapper::TimeWrapper() { SetTime(static_cast<std::time_t>(platform::clock::NowSeconds())); }

TimeWrapper::TimeWrapper(std::time_t t) { SetTime(t); }

void TimeWrapper::SetTime(std::time_t t) {
    Time = t;
    std::tm local{};
    if (localtime_r(&Time, &local)) Tm = local;
}

TimeWrapper& TimeWrapper::Assign(const TimeWrapper& other) {
    SetTime(other.Time);
    return *this;
}

bool TimeWrapper::IsPast() { return static_cast<std::time_t>(platform::clock::NowSeconds()) > Time; }

std::tm* TimeWrapper::GetTm() { return &Tm; }

void TimeWrapper::AddSeconds(int n) { SetTime(Time + n); }

void TimeWrapper::AddHours(int n) { AddSeconds(Wrap32(static_cast<std::int64_t>(n) * 3600)); }

void TimeWrapper::AddDays(int n) { AddHours(Wrap32(static_cast<std::int64_t>(n) * 24)); }

int TimeWrapper::Compare(const TimeWrapper& other) {
    // The sign always tells the order; differences beyond an int are clamped.
    const long long difference = static_cast<long long>(Time) - static_cast<long long>(other.Time);
    if (difference > INT_MAX) return INT_MAX;
    if (difference < INT_MIN) return INT_MIN;
    return static_cast<int>(difference);
}

std::string TimeWrapper::Format(const char* format) {
    if (!format) return std::string();
    char buffer[121];
    std::memset(buffer, 0, sizeof buffer);
    // A text that does not fit gives nothing rather than a cut-off one.
    if (std::strftime(buffer, 120, format, GetTm()) == 0) return std::string();
    return std::string(buffer);
}

std::string TimeWrapper::DateString() { return Format("%m/%d/%Y"); }

std::string TimeWrapper::TimeString() { return Format("%H:%M:%S"); }

TimeWrapper TimeWrapper::Now() { return TimeWrapper(); }
