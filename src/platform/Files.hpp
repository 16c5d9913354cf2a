// Files: open shared, create, create new, read, write, seek, close, delete, rename.
// Paths are DOS paths (see Drives). Handles are DOS handles; the host descriptors
// stay inside this layer.
#pragma once

#include "platform/DosTypes.hpp"
#include "platform/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

enum class OpenMode { Read, ReadWrite };
enum class SeekOrigin { Start, Current, End };

// Only regular files can be opened: anything else (FIFO, device) fails with 5 at
// once and never blocks.
Result<DosHandle> openFile(std::string_view dosPath, OpenMode mode);
// Opens one of Korvex's own installed files (its manual) for reading by its host path,
// for an installation directory that no drive maps. The same rules as openFile: only a
// regular file, never blocking.
Result<DosHandle> openInstalledFile(std::string_view hostPath);
// Creates or truncates; attribute 0 is a normal file, ReadOnly makes it read-only.
Result<DosHandle> createFile(std::string_view dosPath, std::uint8_t attribute = 0);
// Fails with 80 when the name exists.
Result<DosHandle> createNewFile(std::string_view dosPath, std::uint8_t attribute = 0);
// A pending file: one being written that is to exist only once it is complete. With
// PendingTarget::New the target must not exist (80 when it does) and is created as by
// createNewFile. With PendingTarget::Replace an existing target (a regular file without
// the read-only attribute, 5 otherwise; through a link, the file it names) stays as it
// is while a temporary beside it in its directory is written, which takes its place,
// with its permissions, when kept; a target that is not there is created as New.
// keepPendingFile closes the file and, for a replacement, renames the temporary over
// the target: the target then holds its new bytes, or, on any failure, its old ones.
// dropPendingFile, and closeFile on a pending file, close it and remove what was
// written. While a pending file is open the signals that end Korvex (SIGINT, SIGTERM,
// SIGHUP) wait, and are delivered once it is kept or dropped; Korvex ending by
// endProcess drops it. So no half-written file outlives the copy that wrote it.
// A target that does not exist yet is made under `newHostName` when one is given (see
// renameFile), else under the name its path gives.
enum class PendingTarget { New, Replace };
Result<DosHandle> createPendingFile(std::string_view dosPath, PendingTarget target,
                                    std::string_view newHostName = {});
Status keepPendingFile(DosHandle handle);
void dropPendingFile(DosHandle handle);
// Lets go of the directory that reads of its files were opened relative to (see
// Files.cpp); Drives calls it whenever a current directory changes.
void releaseReadingDirectory();
// Count read; 0 at the end of the file.
Result<std::size_t> readFile(DosHandle handle, std::span<std::uint8_t> buffer);
// A write that writes fewer bytes than asked fails with 39 (disk full), never succeeds.
Status writeFile(DosHandle handle, std::span<const std::uint8_t> bytes);
// The new position from the start of the file; seeking 0 from End gives the size.
Result<std::uint64_t> seekFile(DosHandle handle, std::int64_t offset, SeekOrigin origin);
Status closeFile(DosHandle handle);
// 5 when the file's read-only attribute is set, even where the host would allow it.
Status deleteFile(std::string_view dosPath);
// Never replaces: an existing target fails with 80, atomically. 17 across drives.
// Also moves into another directory of the same drive. A target that does not exist is
// made under `newHostName` when one is given, in the directory its path names: a copy
// or a move that keeps a file's name passes the file's own host name, since the name
// its path holds (an alias, or an 8.3 name in upper case) is only how Korvex shows it.
Status renameFile(std::string_view fromDosPath, std::string_view toDosPath,
                  std::string_view newHostName = {});
// The attribute byte of a file or directory (2 or 3 when missing).
Result<std::uint8_t> fileAttribute(std::string_view dosPath);
// Whether two DOS paths name the same host file (a long name and an alias may).
bool sameHostFile(std::string_view firstDosPath, std::string_view secondDosPath);

} // namespace platform
