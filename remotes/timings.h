#pragma once

#include <chrono>
#include <cstdint>

namespace remotes {

using Nanos = std::chrono::nanoseconds;

// Panasonic's vendor code, the usual one of Kaseikyo frames.
inline constexpr uint32_t kPanasonicVendor = 0x2002;

}  // namespace remotes
