// The key-script backend: the keyboard reads a parsed key script instead of a
// terminal, and nothing is shown; screens leave the program only as dumps.
//
// Steps are played in order as the keyboard asks. The directives take effect when the
// keyboard reaches them, by a poll or a blocking read, before the key after them is
// handed out: snap dumps the screen; wait holds back everything after it (keys and
// directives) from polls until the next blocking read; idle makes the next blocking
// read of a clock wait find no key once, and what follows it waits for that. A poll never skips a
// key: the keyboard keeps what a poll returned. When the steps are used up, a poll finds no key,
// and a blocking read runs the exhausted action (for an installed backend: the "end of keys" dump,
// then the end of the process with status 3).
//
// Installation (once, at start-up, instead of the terminal): installKeyScriptText,
// installKeyScriptFile and installNoKeyBackend (--print without a script: no key ever
// comes) each answer an error message for a malformed script or an unreadable file,
// which the shell prints before ending with status 2, or an empty message on success.
// Given a screen-out path, they register an exit handler that appends the "exit" dump
// whenever the process ends.
#pragma once

#include "console/Backend.hpp"
#include "console/KeyScript.hpp"
#include "console/ScreenDump.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class KeyScriptBackend final : public Backend {
public:
    // `dumps` may be null (no screen-out asked); `exhausted` runs when a blocking read
    // finds the script used up, and normally does not return.
    KeyScriptBackend(std::vector<ScriptStep> steps, ScreenDumpFile *dumps,
                     std::function<void()> exhausted);

    std::optional<KeyCode> nextKey(KeyWait wait, std::chrono::milliseconds timeout) override;
    void present(std::span<const Cell>, Position, bool) override {}
    void bell() override {}
    void suspend() override {}
    void resume() override {}

private:
    enum class Reader { Poll, Read, ClockRead };
    void passDirectives(Reader reader);

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    ScreenDumpFile *dumps_;
    std::function<void()> exhausted_;
    bool holdingForBlockingRead_ = false;
    bool idlePending_ = false;
};

struct [[nodiscard]] ScriptInstall {
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

ScriptInstall installKeyScriptText(std::string_view script, std::string_view screenOutPath);
ScriptInstall installKeyScriptFile(std::string_view scriptPath, std::string_view screenOutPath);
ScriptInstall installNoKeyBackend(std::string_view screenOutPath);

} // namespace console
