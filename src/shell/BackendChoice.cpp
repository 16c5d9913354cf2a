// Installing the backend the command line asks for.
#include "shell/BackendChoice.hpp"

#include "console/TerminalBackend.hpp"
#include "shell/HeadlessBackend.hpp"

namespace shell {

BackendOutcome installChosenBackend(const HostOptions &options) {
    if (options.keySource != KeySource::Terminal)
        return BackendError{BackendFailure::Usage, "key scripts are not available yet"};
    if (options.print) {
        installHeadlessBackend();
        return std::monostate{};
    }
    if (!console::installTerminalBackend())
        return BackendError{BackendFailure::Fatal,
                            "standard input and output must be a terminal (or use --keys)"};
    return std::monostate{};
}

} // namespace shell
