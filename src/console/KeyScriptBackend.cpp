// Playing a key script, and installing it with its dump file and exit dump.
#include "console/KeyScriptBackend.hpp"

#include "console/Keyboard.hpp"
#include "platform/Process.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace console {

KeyScriptBackend::KeyScriptBackend(std::vector<ScriptStep> steps, ScreenDumpFile *dumps,
                                   std::function<void()> exhausted)
    : steps_(std::move(steps)), dumps_(dumps), exhausted_(std::move(exhausted)) {}

// On return next_ rests on a key or past the last step, except when a poll meets a wait or a clock
// read meets an idle: then it stops just behind that directive, and what stands there has not been
// played.
void KeyScriptBackend::passDirectives(Reader reader) {
    while (next_ < steps_.size()) {
        switch (steps_[next_].kind) {
        case ScriptStepKind::Key:
            return;
        case ScriptStepKind::Snap:
            if (dumps_ != nullptr)
                dumps_->dump("snap");
            break;
        case ScriptStepKind::Wait:
            // Everything after a wait belongs to the next blocking read.
            if (reader == Reader::Poll) {
                // With "a wait snap b", the poll after a sets this and finds nothing; the snap
                // runs only in the next blocking read, which then returns b.
                holdingForBlockingRead_ = true;
                ++next_;
                return;
            }
            break;
        case ScriptStepKind::Idle:
            idlePending_ = true;
            // A clock wait shows its clock before anything after the idle happens.
            if (reader == Reader::ClockRead) {
                ++next_;
                return;
            }
            break;
        }
        ++next_;
    }
}

std::optional<KeyCode> KeyScriptBackend::nextKey(KeyWait wait, std::chrono::milliseconds) {
    switch (wait) {
    case KeyWait::Poll:
        // Tested before passing directives, so that repeated polls cannot run a snap standing
        // behind the wait.
        if (holdingForBlockingRead_)
            return std::nullopt;
        passDirectives(Reader::Poll);
        // The call above may just have met a wait, in which case next_ can already point at a key
        // that a poll must not hand out.
        if (holdingForBlockingRead_ || next_ >= steps_.size())
            return std::nullopt;
        return steps_[next_++].key;
    case KeyWait::Block:
        break;
    }
    holdingForBlockingRead_ = false;
    const bool clockWait = Keyboard::waitingWithClock();
    // An idle already passed by a poll is still pending here; playing on would run a following
    // snap before the clock is drawn.
    if (!(clockWait && idlePending_))
        passDirectives(clockWait ? Reader::ClockRead : Reader::Read);
    // Finding no key makes readWithClock draw its clock and ask again; the flag is cleared by
    // then, so the second call goes on with the script.
    if (clockWait && idlePending_) {
        idlePending_ = false;
        return std::nullopt;
    }
    if (next_ >= steps_.size()) {
        if (exhausted_)
            exhausted_();
        return std::nullopt;
    }
    return steps_[next_++].key;
}

namespace {

// Sole owner of the dump file: the backend gets a plain pointer, while the two functions below
// look the file up when they run.
std::unique_ptr<ScreenDumpFile> &dumpFile() {
    static std::unique_ptr<ScreenDumpFile> file;
    return file;
}

void dumpAtExit() {
    if (dumpFile())
        dumpFile()->dump("exit");
}

void keysExhausted() {
    if (dumpFile())
        dumpFile()->dump("end of keys");
    platform::endProcess(platform::ExitStatus::KeysExhausted);
}

} // namespace

ScriptInstall installKeyScriptText(std::string_view script, std::string_view screenOutPath) {
    ParsedKeyScript parsed = parseKeyScript(script);
    // Checked first, so a malformed script leaves the dump file, the queue and the installed
    // backend as they were.
    if (!parsed.error.empty())
        return ScriptInstall{parsed.error};
    if (!screenOutPath.empty()) {
        // Append mode creates a missing file but keeps the contents of an existing one.
        std::ofstream probe{std::string(screenOutPath), std::ios::binary | std::ios::app};
        if (!probe)
            return ScriptInstall{"cannot write screen dumps to " + std::string(screenOutPath)};
        dumpFile() = std::make_unique<ScreenDumpFile>(std::string(screenOutPath));
        static bool exitDumpRegistered = false;
        // A second handler would write the exit dump twice.
        if (!exitDumpRegistered)
            platform::addExitHandler(&dumpAtExit);
        exitDumpRegistered = true;
    }
    // A key peeked from the former backend would otherwise be read ahead of the script's first.
    Keyboard::discardQueue();
    installBackend(std::make_unique<KeyScriptBackend>(std::move(parsed.steps), dumpFile().get(),
                                                      &keysExhausted));
    return ScriptInstall{};
}

ScriptInstall installKeyScriptFile(std::string_view scriptPath, std::string_view screenOutPath) {
    const std::string cannotRead = "cannot read the key script " + std::string(scriptPath);
    // With an error code, is_directory answers false for a missing path instead of throwing, and
    // the open below reports it.
    std::error_code error;
    // A directory opens as a stream on this host and reads as nothing.
    if (std::filesystem::is_directory(std::string(scriptPath), error))
        return ScriptInstall{cannotRead + " (it is a directory)"};
    std::ifstream file{std::string(scriptPath), std::ios::binary};
    if (!file)
        return ScriptInstall{cannotRead};
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file sets the fail state of text, not the bad state of file, so it goes on as empty
    // text.
    if (file.bad())
        return ScriptInstall{cannotRead};
    return installKeyScriptText(text.str(), screenOutPath);
}

ScriptInstall installNoKeyBackend(std::string_view screenOutPath) {
    return installKeyScriptText("", screenOutPath);
}

} // namespace console
