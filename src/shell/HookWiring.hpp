// The calls that must go upward, from a lower library into one above it, filled in
// once at start-up before the main loop starts. Nothing calls a hook before this.
#pragma once

namespace shell {

void wireHooks();

} // namespace shell
