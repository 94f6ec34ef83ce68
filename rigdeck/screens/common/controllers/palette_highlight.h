#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace palette_highlight {

// The command a palette's highlight at `current` moves to by `step` commands down the `shown`
// ones (up when negative), stopping at the first and the last; `current` while it is none or
// not shown.
template <typename Command>
std::optional<Command> stepped(const std::vector<Command> &shown, const std::optional<Command> &current,
                               int step)
{
    const auto at = current ? std::find(shown.begin(), shown.end(), *current) : shown.end();
    if (at == shown.end())
        return current;
    const auto to = std::clamp<std::ptrdiff_t>(at - shown.begin() + step, 0, std::ssize(shown) - 1);
    return shown[std::size_t(to)];
}

} // namespace palette_highlight
