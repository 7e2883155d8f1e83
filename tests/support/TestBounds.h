#pragma once
// The time and memory a test allows a piece of work, as written for the ordinary
// build; the sanitized build multiplies every such bound by the factor it sets
// (WM_TEST_BOUND_FACTOR, from CMake), so the bounds stay strict where they measure
// the code and do not fail on the sanitizers' own cost.
namespace testbounds {

constexpr int kFactor = WM_TEST_BOUND_FACTOR;

// A bound in milliseconds, seconds, MB or MiB, scaled for the build.
template <typename T>
constexpr T scaled(T bound)
{
    return bound * kFactor;
}

} // namespace testbounds
