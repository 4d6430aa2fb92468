#pragma once

#include <optional>
#include <string_view>

namespace remotes {

// The nominal length in microseconds of a duration with this role in a
// frame that Recognise named `protocol`; nothing for the generic decoders,
// whose lengths are the frame's own.
std::optional<double> NominalMicros(std::string_view protocol, std::string_view role);

}  // namespace remotes
