#pragma once

#include <chrono>
#include <ctime>

namespace lamira {

// Wall-clock and processor seconds since a start: on a shared machine the
// second is the steadier figure.
struct Stopwatch
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();

    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSeconds() const { return double(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

} // namespace lamira
