// The host side of the start: the command line, the drive table, the clock, the
// backend, the start directory; then Korvex's own start-up and main loop. Every
// refusal here comes before anything is drawn, as one line on standard error.
#include "shell/Startup.hpp"

#include "catalog/CatalogPrint.hpp"
#include "console/KeyTest.hpp"
#include "console/ProgramFlags.hpp"
#include "platform/Clock.hpp"
#include "platform/Drives.hpp"
#include "platform/Launch.hpp"
#include "platform/Process.hpp"
#include "search/ReadAhead.hpp"
#include "shell/BackendChoice.hpp"
#include "shell/CommandLine.hpp"
#include "shell/CommandTail.hpp"
#include "shell/HookWiring.hpp"
#include "shell/MainLoop.hpp"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

namespace {

constexpr int UsageStatus = static_cast<int>(platform::ExitStatus::Usage);
constexpr int FatalStatus = static_cast<int>(platform::ExitStatus::Fatal);

int refuse(int status, std::string_view message) {
    std::fprintf(stderr, "korvex: %.*s\n", static_cast<int>(message.size()), message.data());
    return status;
}

std::string workingDirectoryText() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string("(unknown)") : path.string();
}

} // namespace

int runKorvex(int argc, char **argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    ParsedCommandLine parsed = parseHostCommandLine(arguments);
    if (auto *error = std::get_if<UsageError>(&parsed))
        return refuse(UsageStatus, error->message + " (see korvex --help)");
    HostOptions &options = std::get<HostOptions>(parsed);

    if (options.help) {
        std::fputs(usageText().data(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("Korvex Version 5.2S");
        return 0;
    }

    platform::configureDrives(options.drives.empty() ? platform::defaultDriveTable()
                                                     : options.drives);
    if (options.clock)
        platform::fixClock(*options.clock);
    if (const platform::Status located = platform::locateStartDirectory(); !located) {
        // A drive may hold the directory and still not reach it: its DOS path is
        // longer than 64 characters, or a directory on the way cannot be read.
        if (located.error() == platform::DosError::PathNotFound)
            return refuse(UsageStatus, "the working directory " + workingDirectoryText() +
                                           " has no DOS path of at most 64 characters on its "
                                           "drive (map a directory nearer to it as a drive)");
        return refuse(UsageStatus,
                      "no drive holds the working directory " + workingDirectoryText());
    }

    const bool printing = options.print || options.paths;
    if (printing && options.keySource == KeySource::Terminal && options.commandTail.empty())
        options.commandTail = "*.*";
    console::PrintCatalog = printing;
    if (printing) {
        // A reader that stops early shows as a failed write, which ends Korvex quietly.
        std::signal(SIGPIPE, SIG_IGN);
    }
    if (options.paths)
        catalog::setPrintForm(options.nullEndsPath ? catalog::PrintForm::NulEndedPaths
                                                   : catalog::PrintForm::Paths);

    platform::setCwdFile(options.cwdFile);
    if (const auto problem = platform::cwdFileProblem())
        return refuse(UsageStatus,
                      "cannot write the directory into " + options.cwdFile + ": " + *problem);
    search::setJobs(options.jobs.value_or(0));

    const BackendOutcome backend = installChosenBackend(options);
    if (auto *error = std::get_if<BackendError>(&backend)) {
        return refuse(error->kind == BackendFailure::Usage ? UsageStatus : FatalStatus,
                      error->message);
    }

    platform::setCommandTail(options.commandTail);
    platform::installInterpreter();
    if (options.keyTest) {
        const int status = console::runKeyTest();
        platform::endProcess(static_cast<platform::ExitStatus>(status));
    }

    wireHooks();
    startKorvex(platform::commandTail());
    applyCriteriaOptions(options.criteria);
    runMainLoop();
}

} // namespace shell
