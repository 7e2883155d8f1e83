#pragma once
// The time and memory a test allows a piece of work, as written for the ordinary
// build; the sanitized build multiplies such bounds by the factors it sets
// (WM_TEST_TIME_FACTOR, WM_TEST_MEMORY_FACTOR, from CMake), so the bounds stay
// strict where they measure the code and do not fail on the sanitizers' own cost.

namespace testbounds {

// A bound in milliseconds or seconds, scaled for the build.
template <typename T>
constexpr T time(T bound)
{
    return bound * WM_TEST_TIME_FACTOR;
}

// A bound in MB or MiB, scaled for the build.
template <typename T>
constexpr T memory(T bound)
{
    return bound * WM_TEST_MEMORY_FACTOR;
}

} // namespace testbounds
