// Which backend shows the screen and delivers the keys: the key script when one is
// given, the backend without keys for --print without one, the terminal otherwise.
//
// installChosenBackend runs once, after the command line is parsed and before
// anything is drawn. A key script that cannot be read or does not parse is a usage
// error; a terminal that cannot be taken over is a fatal one.
#pragma once

#include "shell/CommandLine.hpp"

#include <string>
#include <variant>

namespace shell {

enum class BackendFailure { Usage, Fatal };

struct BackendError {
    BackendFailure kind;
    std::string message;
};

using BackendOutcome = std::variant<std::monostate, BackendError>;

BackendOutcome installChosenBackend(const HostOptions &options);

} // namespace shell
