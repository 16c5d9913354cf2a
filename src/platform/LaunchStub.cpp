// Stand-in for the launch service until the real one exists: no program can be found.
#include "platform/Process.hpp"

namespace platform {

Status launchProgram(std::string_view, std::string_view) {
    return DosError::FileNotFound;
}

} // namespace platform
