// Delete, copy and move on the line under the catalog pointer, and the marks that show
// a file gone from the catalog. Every question and error is an alert line: a
// full-width text on row 24 (row 23 for the "Copied" and "Moved" notes) in the alert
// attribute, dismissed by one key.
//
// A line is marked only when its file is really gone (deleted, already missing with
// its directory or without it, or moved). A copy never destroys its source: the
// same-file test asks the drives whether source and target are one host file, whatever
// their texts. Nor does a copy that fails destroy its target: the target is written as
// a pending file, so a file it was to replace keeps its old bytes and a new one is not
// left truncated, looking like a complete copy.
#include "catalog/FileActions.hpp"

#include "catalog/Browser.hpp"
#include "catalog/BrowserState.hpp"
#include "catalog/CatalogHooks.hpp"
#include "catalog/CatalogPageStore.hpp"
#include "catalog/TransferTarget.hpp"
#include "console/Colours.hpp"
#include "console/FieldEditor.hpp"
#include "console/KeyCode.hpp"
#include "console/Keyboard.hpp"
#include "console/Screen.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Drives.hpp"
#include "platform/Files.hpp"
#include "platform/Memory.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace catalog {

namespace {

using console::Column;
using console::Row;
using platform::DosError;

constexpr Row AlertRow{24};
constexpr Row NoteRow{23};
constexpr std::size_t AlertWidth = 79;
constexpr std::size_t NoteWidth = 18;

constexpr std::string_view DeletedNote = "*********** DELETED **************";
constexpr std::string_view MovedNote = "*********** MOVED **************";

constexpr std::string_view IllegalPath = " Illegal Path  - Press any key to continue";
constexpr std::string_view TooManyFiles = " Too many files - Press any key to continue";
constexpr std::string_view AccessDenied = " Access Denied - Press any key to continue";
constexpr std::string_view UnknownError = " Unknown Error - Press any key to continue";
constexpr std::string_view OutOfMemory = " Out of Memory - Press any key to continue";
constexpr std::string_view NotEnoughSpace = " Not enough Disk Space - Press any key to continue";
constexpr std::string_view OntoItself = " File connot be copied onto itself";
constexpr std::string_view OverwriteQuestion = " File already exists - Overwrite (Y/N)?";
constexpr std::string_view CannotOverwrite = " File already exists - Cannot OverWrite";
constexpr std::string_view AnotherDevice = " Cannot move to another device";

// The prompt fields: a directory of up to 53 characters in 54 columns, a name of up to
// 12 in 13; one spare byte keeps a NUL after the editor's last cell.
constexpr int DirectoryFieldWidth = 54;
constexpr int NameFieldWidth = 13;
constexpr Column FieldColumn{18};
using DirectoryField = std::array<char, DirectoryFieldWidth + 1>;
using NameField = std::array<char, NameFieldWidth + 1>;

enum class Transfer { Copy, Move };

struct PromptMemory {
    DirectoryField directory{};
    NameField name{};
};
PromptMemory CopyPrompt;
PromptMemory MovePrompt;

bool actionErrorShown = false;

PromptMemory &memoryOf(Transfer kind) {
    return kind == Transfer::Copy ? CopyPrompt : MovePrompt;
}

template <std::size_t N> void storeText(std::array<char, N> &field, std::string_view text) {
    field.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 2), field.begin());
}

template <std::size_t N> std::string_view textOf(const std::array<char, N> &field) {
    return {field.data(), N};
}

std::string padded(std::string_view text, std::size_t width) {
    std::string line(text.substr(0, width));
    line.resize(width, ' ');
    return line;
}

std::string indented(std::size_t column, std::string_view text) {
    return std::string(column, ' ') + std::string(text);
}

void writeLine(Row row, std::string_view text, std::size_t width, std::uint8_t attr) {
    console::Screen::setCursor(row, Column{0});
    console::Screen::attribute = attr;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(padded(text, width));
}

console::KeyCode alert(std::string_view text) {
    writeLine(AlertRow, text, AlertWidth, console::FixedAttribute::Alert);
    return console::Keyboard::read();
}

void note(std::string_view text) {
    writeLine(NoteRow, text, NoteWidth, console::FixedAttribute::Alert);
    (void)console::Keyboard::read();
}

bool isYes(console::KeyCode key) {
    return key.character == 'Y' || key.character == 'y';
}

// A question's key is read, then the Escape line takes its place.
bool ask(std::string_view question) {
    const console::KeyCode key = alert(question);
    writeLine(AlertRow, indented(16, "Press ESCAPE to return to the menu"), AlertWidth,
              console::CatalogColours.status);
    return isYes(key);
}

// An error line of a copy or a move. A file that is not found has its path in front.
void errorLine(DosError error, std::string_view text) {
    actionErrorShown = true;
    if (error == DosError::FileNotFound) {
        (void)alert(std::string(currentFilePath()) + std::string(text));
        return;
    }
    (void)alert(text);
}

std::string_view openOrCreateText(DosError error) {
    switch (error) {
    case DosError::PathNotFound:
        return IllegalPath;
    case DosError::TooManyOpenFiles:
        return TooManyFiles;
    case DosError::AccessDenied:
        return AccessDenied;
    default:
        return UnknownError;
    }
}

std::string_view readWriteText(DosError error) {
    switch (error) {
    case DosError::AccessDenied:
        return AccessDenied;
    case DosError::DiskFull:
        return NotEnoughSpace;
    default:
        return UnknownError;
    }
}

std::string_view renameText(DosError error) {
    switch (error) {
    case DosError::PathNotFound:
        return IllegalPath;
    case DosError::AccessDenied:
        return AccessDenied;
    case DosError::FileExists:
        return CannotOverwrite;
    case DosError::NotSameDevice:
        return AnotherDevice;
    default:
        return UnknownError;
    }
}

// Whether a delete failed because there is nothing left to delete: the file is not
// found, or the path is not (its directory, or the directory itself, was removed by a
// launched program or another process; the system answers "path not found" for a name
// whose directory is gone and for a directory that is gone).
bool isGone(DosError error) {
    return error == DosError::FileNotFound || error == DosError::PathNotFound;
}

// The pointer's line, when it still is a line of the expected kind.
std::optional<std::size_t> pointerLineOf(LineMark kind) {
    const auto start = pointerLineStart();
    if (!start || ThePageStore.currentPage()[*start] != byteOf(kind))
        return std::nullopt;
    return start;
}

void markPointerLine(LineMark kind, std::string_view text) {
    if (const auto start = pointerLineOf(kind))
        markLine(*start, text);
}

void drawField(Row row, std::string_view text, int width) {
    std::string cells;
    for (char c : text.substr(0, text.find('\0')))
        cells.push_back(c);
    cells.resize(static_cast<std::size_t>(width - 1), '_');
    cells.push_back('_');
    console::Screen::attribute = console::FixedAttribute::ActionPrompt;
    console::Screen::setCursor(row, FieldColumn);
    console::Screen::writeText(cells);
}

// Edits one prompt field; false when Escape ended it.
template <std::size_t N> bool editField(std::array<char, N> &field, Row row, int width) {
    bool escaped = false;
    console::FieldRequest request;
    request.text = field;
    request.width = width;
    request.at = console::Position{row, FieldColumn};
    request.prompt = console::PromptMode::On;
    request.done = &escaped;
    console::Screen::attribute = console::FixedAttribute::ActionPrompt;
    (void)console::FieldEditor::editText(request);
    return !escaped;
}

// The two prompt texts: the directory (the file's own when left empty) and the name.
struct PromptAnswer {
    std::string directory;
    std::string name;
};

std::optional<PromptAnswer> transferPrompt(Transfer kind) {
    PromptMemory &memory = memoryOf(kind);
    console::Screen::attribute = console::CatalogColours.normal;
    console::Screen::setCursor(Row{23}, Column{3});
    console::Screen::putChars(' ', 77);
    // Each label covers the cells up to its field, and the rest of row 24 no longer
    // shows pieces of the key line under the prompt.
    writeLine(Row{24}, "", AlertWidth, console::CatalogColours.normal);
    console::Screen::attribute = console::FixedAttribute::ActionPrompt;
    console::Screen::setCursor(Row{23}, Column{0});
    console::Screen::writeText(
        padded(kind == Transfer::Copy ? "Copy Directory:" : "Move Directory:", 18));
    drawField(Row{23}, textOf(memory.directory), DirectoryFieldWidth);
    console::Screen::attribute = console::FixedAttribute::ActionPrompt;
    console::Screen::setCursor(Row{24}, Column{0});
    console::Screen::writeText(padded(" New File Name:", 18));
    if (memory.name[0] != '*')
        memory.name.fill('\0');
    drawField(Row{24}, textOf(memory.name), NameFieldWidth);

    if (!editField(memory.directory, Row{23}, DirectoryFieldWidth))
        return std::nullopt;
    PromptAnswer answer;
    answer.directory = fieldText(textOf(memory.directory));
    if (answer.directory.empty()) {
        // The file's own directory; one longer than the field is used whole but not
        // remembered, since the field would cut it into another directory.
        answer.directory = std::string(pointerDirectory());
        if (answer.directory.size() < DirectoryFieldWidth) {
            storeText(memory.directory, answer.directory);
            drawField(Row{23}, textOf(memory.directory), DirectoryFieldWidth);
        }
    }
    if (!editField(memory.name, Row{24}, NameFieldWidth))
        return std::nullopt;
    answer.name = fieldText(textOf(memory.name));
    storeText(memory.name, rememberedName(answer.name, currentFileName()));
    return answer;
}

char itemDrive() {
    const std::string_view item = console::Screen::itemPath();
    if (item.size() >= 2 && item[1] == ':')
        return item[0];
    return platform::currentDrive().letter();
}

// The prompt and the target path; nothing when cancelled or refused (the refusal has
// been shown).
std::optional<std::string> promptForTarget(Transfer kind) {
    console::Screen::setCursorShape(console::CursorShape::Normal);
    const auto answer = transferPrompt(kind);
    console::Screen::setCursorShape(console::CursorShape::Hidden);
    if (!answer)
        return std::nullopt;
    const TransferTarget target =
        buildTargetPath(answer->directory, answer->name, currentFileName(), itemDrive());
    switch (target.problem) {
    case TargetProblem::None:
        return target.path;
    case TargetProblem::NoDirectory:
        (void)alert(indented(5, kind == Transfer::Copy ? "No Copy Target directory"
                                                       : "No Move Target directory"));
        return std::nullopt;
    case TargetProblem::TooLong:
        actionErrorShown = true;
        (void)alert(IllegalPath);
        return std::nullopt;
    }
    return std::nullopt;
}

// The host name of a target that keeps the file's name: the file's own. The name in
// the target path is how the catalog shows the file (an alias, or an 8.3 name in upper
// case); a copy or a move under it would rename the file. Empty when the prompt gave
// another name, which is made as typed.
std::string keptHostName(std::string_view targetPath) {
    const std::size_t slash = targetPath.rfind('\\');
    const std::string_view name =
        slash == std::string_view::npos ? targetPath : targetPath.substr(slash + 1);
    if (name != targetName("", currentFileName()))
        return {};
    const auto host = platform::hostPath(currentFilePath());
    if (!host)
        return {};
    return host->substr(host->rfind('/') + 1);
}

// What stopped a copy: shown only once the files are closed and the target is gone,
// so that Korvex ending while the line is up leaves nothing half-written behind.
struct CopyFailure {
    DosError error;
    std::string_view text;
};

// The files of one copy. The target is a pending file (platform Files): it exists only
// once kept, and an existing file it is to replace keeps its old bytes until then.
class CopyFiles {
public:
    CopyFiles() = default;
    CopyFiles(const CopyFiles &) = delete;
    CopyFiles &operator=(const CopyFiles &) = delete;
    ~CopyFiles() {
        closeSource();
        dropTarget();
    }
    std::optional<platform::DosHandle> source;
    std::optional<platform::DosHandle> target;
    void closeSource() {
        if (source)
            (void)platform::closeFile(*source);
        source.reset();
    }
    void dropTarget() {
        if (target)
            platform::dropPendingFile(*target);
        target.reset();
    }
    // Closing the target is its last write: a failure there is a failed copy too.
    platform::Status keepTarget() {
        const platform::Status status = platform::keepPendingFile(*target);
        target.reset();
        return status;
    }
};

// Creates the target, asking before an existing file is replaced. False when the copy
// stops here (the error or the answer has been shown).
bool createTarget(CopyFiles &files, const std::string &targetPath) {
    const std::string hostName = keptHostName(targetPath);
    auto created = platform::createPendingFile(targetPath, platform::PendingTarget::New, hostName);
    if (!created && created.error() == DosError::FileExists) {
        if (!isYes(alert(OverwriteQuestion)))
            return false;
        created =
            platform::createPendingFile(targetPath, platform::PendingTarget::Replace, hostName);
    }
    if (!created) {
        files.closeSource();
        errorLine(created.error(), openOrCreateText(created.error()));
        return false;
    }
    files.target = *created;
    return true;
}

// The copy loop over one buffer of the viewer's block size, released when it ends.
std::optional<CopyFailure> copyBytes(CopyFiles &files) {
    auto buffer = platform::allocateParagraphs(console::ViewerBlockSize / 16);
    if (!buffer) {
        return CopyFailure{buffer.error(), buffer.error() == DosError::NotEnoughMemory
                                               ? OutOfMemory
                                               : UnknownError};
    }
    const std::span<std::uint8_t> bytes = buffer->bytes();
    for (;;) {
        const auto count = platform::readFile(*files.source, bytes);
        if (!count)
            return CopyFailure{count.error(), readWriteText(count.error())};
        if (*count > 0) {
            const platform::Status written =
                platform::writeFile(*files.target, bytes.first(*count));
            if (!written)
                return CopyFailure{written.error(), readWriteText(written.error())};
        }
        if (*count < bytes.size())
            return std::nullopt;
    }
}

} // namespace

void markLine(std::size_t lineStart, std::string_view text) {
    const std::span<std::uint8_t, PageBytes> page = ThePageStore.currentPageBytes();
    if (lineStart >= page.size())
        return;
    // The line keeps its length: nothing is written over its NUL or past the page.
    std::size_t end = lineStart + 1;
    while (end < page.size() && page[end] != 0)
        ++end;
    auto put = [&](std::size_t at, std::uint8_t c) {
        if (at < end)
            page[at] = c;
    };
    page[lineStart] = byteOf(LineMark::TotalsMark);
    put(lineStart + 2, '*');
    for (std::size_t i = 0; i < text.size(); ++i)
        put(lineStart + 16 + i, static_cast<std::uint8_t>(text[i]));
}

void deleteFile() {
    announceTreeChange();
    if (!ask(indented(19, "Press Y to Delete this file")))
        return;
    const platform::Status deleted = platform::deleteFile(currentFilePath());
    if (!deleted && deleted.error() == DosError::AccessDenied) {
        (void)alert(indented(19, "Cannot delete Read Only files"));
        return;
    }
    // Only a file that is gone leaves the catalog's view.
    if (!deleted && !isGone(deleted.error())) {
        (void)alert(UnknownError);
        return;
    }
    markPointerLine(LineMark::FileMark, DeletedNote);
}

void deleteDirectory() {
    announceTreeChange();
    const std::string directory = directoryUnderPointer();
    if (directory.empty())
        return;
    if (!ask(indented(19, "Press Y to Delete this directory")))
        return;
    const platform::Status removed = platform::removeDirectory(directory);
    if (!removed && (removed.error() == DosError::AccessDenied ||
                     removed.error() == DosError::CurrentDirectory)) {
        (void)alert(indented(2, "Cannot delete directories that contain files or subdirectories"));
        return;
    }
    if (!removed && !isGone(removed.error())) {
        (void)alert(UnknownError);
        return;
    }
    markPointerLine(LineMark::HeaderMark, DeletedNote);
}

void copyFile() {
    announceTreeChange();
    const auto targetPath = promptForTarget(Transfer::Copy);
    if (!targetPath)
        return;
    const std::string source(currentFilePath());
    if (*targetPath == source || platform::sameHostFile(*targetPath, source)) {
        (void)alert(OntoItself);
        return;
    }
    actionErrorShown = false;
    CopyFiles files;
    auto opened = platform::openFile(source, platform::OpenMode::Read);
    if (!opened) {
        errorLine(opened.error(), openOrCreateText(opened.error()));
        return;
    }
    files.source = *opened;

    const auto size = platform::seekFile(*files.source, 0, platform::SeekOrigin::End);
    const auto rewound = platform::seekFile(*files.source, 0, platform::SeekOrigin::Start);
    if (!size || !rewound) {
        errorLine(DosError::InvalidFunction, UnknownError);
        return;
    }
    const auto space = platform::freeSpace(platform::driveOfPath(*targetPath));
    if (space && *space < *size) {
        actionErrorShown = true;
        (void)alert(NotEnoughSpace);
        return;
    }

    if (!createTarget(files, *targetPath))
        return;
    const std::optional<CopyFailure> failure = copyBytes(files);
    files.closeSource();
    if (failure) {
        files.dropTarget();
        errorLine(failure->error, failure->text);
        return;
    }
    const platform::Status kept = files.keepTarget();
    if (!kept) {
        errorLine(kept.error(), readWriteText(kept.error()));
        return;
    }
    if (!actionErrorShown)
        note("Copied");
}

void moveFile() {
    announceTreeChange();
    const auto targetPath = promptForTarget(Transfer::Move);
    if (!targetPath)
        return;
    const platform::Status moved =
        platform::renameFile(currentFilePath(), *targetPath, keptHostName(*targetPath));
    if (!moved) {
        errorLine(moved.error(), renameText(moved.error()));
        return;
    }
    markPointerLine(LineMark::FileMark, MovedNote);
    note("Moved");
}

} // namespace catalog
