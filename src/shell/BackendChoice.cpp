// Installing the backend the command line asks for. The key-script installers read
// and parse the script before anything is drawn, so that a script that cannot be used
// is refused as a usage error rather than found out half-way through a run.
#include "shell/BackendChoice.hpp"

#include "console/KeyScriptBackend.hpp"
#include "console/TerminalBackend.hpp"

namespace shell {

namespace {

BackendOutcome outcomeOf(const console::ScriptInstall &install) {
    if (install.ok())
        return std::monostate{};
    return BackendError{BackendFailure::Usage, install.error};
}

} // namespace

BackendOutcome installChosenBackend(const HostOptions &options) {
    switch (options.keySource) {
    case KeySource::ScriptFile:
        return outcomeOf(console::installKeyScriptFile(options.keyScript, options.screenOut));
    case KeySource::ScriptText:
        return outcomeOf(console::installKeyScriptText(options.keyScript, options.screenOut));
    case KeySource::Terminal:
        break;
    }
    if (options.print || options.paths)
        return outcomeOf(console::installNoKeyBackend(options.screenOut));
    if (!console::installTerminalBackend())
        return BackendError{BackendFailure::Fatal,
                            "standard input and output must be a terminal (or use --keys)"};
    return std::monostate{};
}

} // namespace shell
