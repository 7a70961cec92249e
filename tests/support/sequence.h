// A fixed pseudo-random sequence for tests that sweep many values or bytes:
// the same numbers on every run and every platform, so a failure repeats.
// Header only and free of GoogleTest.
#pragma once

#include <cstdint>

class fixed_sequence {
public:
    explicit fixed_sequence(std::uint32_t seed) : state_(seed) {}
    // The next 32-bit value: the linear congruential step of Numerical
    // Recipes (multiplier 1664525, increment 1013904223, modulo 2^32).
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    // The next value as a fraction in [-1, 1).
    double signed_fraction() { return (next() / 4294967296.0) * 2.0 - 1.0; }

private:
    std::uint32_t state_;
};
