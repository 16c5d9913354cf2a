// File services over real trees: the DOS codes callers branch on, and the promises that
// keep a user's files safe (read-only files stay, rename never replaces, a short write
// is an error).
#include "FileSizeLimit.hpp"
#include "TempTree.hpp"

#include "platform/Drives.hpp"
#include "platform/Files.hpp"
#include "platform/Names.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace platform::testing {
namespace {

using Files = TempTree;

// The span points into the text and copies nothing, so the text must live as long as the span is
// used. No terminating zero is counted: "new" gives three bytes.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// Takes away the owner's write bit alone and leaves the other permission bits as they were.
void makeReadOnly(const std::filesystem::path &file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
}

// The host lets a read-only file be unlinked if its directory is writable, so the refusal has to
// come from deleteFile itself. The content is checked as well as the code, since an error alone
// would not show that the file survived.
TEST_F(Files, DeletingAReadOnlyFileFailsAndTheFileStays) {
    plantFile("locked.txt", "keep me");
    makeReadOnly(path("locked.txt"));
    const Status deleted = deleteFile("C:\\LOCKED.TXT");
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error(), DosError::AccessDenied);
    EXPECT_EQ(hostContent("locked.txt"), "keep me");

    plantFile("plain.txt");
    EXPECT_TRUE(deleteFile("C:\\PLAIN.TXT"));
    EXPECT_FALSE(exists("plain.txt"));
    // The two codes tell which part is missing: the name in a directory that is there, or the
    // directory on the way to it.
    EXPECT_EQ(deleteFile("C:\\PLAIN.TXT").error(), DosError::FileNotFound);
    EXPECT_EQ(deleteFile("C:\\NODIR\\PLAIN.TXT").error(), DosError::PathNotFound);
    makeDirectory("SUB");
    EXPECT_EQ(deleteFile("C:\\SUB").error(), DosError::AccessDenied);
    EXPECT_TRUE(exists("SUB"));
}

// The host's own rename silently replaces an existing target, so renameFile has to refuse first.
// The different contents show that neither file was moved or overwritten.
TEST_F(Files, RenameNeverReplacesAnExistingFile) {
    plantFile("a.txt", "first");
    plantFile("b.txt", "second");
    const Status renamed = renameFile("C:\\A.TXT", "C:\\B.TXT");
    ASSERT_FALSE(renamed);
    EXPECT_EQ(renamed.error(), DosError::FileExists);
    EXPECT_EQ(hostContent("a.txt"), "first");
    EXPECT_EQ(hostContent("b.txt"), "second");
    // Onto its own case twin is onto itself.
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\a.txt").error(), DosError::FileExists);
    EXPECT_EQ(hostContent("a.txt"), "first");
}

TEST_F(Files, RenameMovesWithinADriveButNotAcrossDrives) {
    // D: is a directory inside the tree that C: maps, so the host would see no boundary between
    // them. NotSameDevice has to come from comparing the drives.
    mapDrives({{'D', "d"}});
    makeDirectory("SUB");
    plantFile("a.txt", "moving");
    EXPECT_EQ(renameFile("C:\\A.TXT", "D:\\A.TXT").error(), DosError::NotSameDevice);
    // A path without a letter belongs to the current drive, here C:, so this move crosses drives
    // too.
    EXPECT_EQ(renameFile("A.TXT", "D:\\A.TXT").error(), DosError::NotSameDevice);
    EXPECT_TRUE(exists("a.txt"));
    ASSERT_TRUE(renameFile("C:\\A.TXT", "C:\\SUB\\moved.txt"));
    EXPECT_FALSE(exists("a.txt"));
    // The target was typed as moved.txt. With no host name given, the new file is made in upper
    // case.
    EXPECT_EQ(hostContent("SUB/MOVED.TXT"), "moving");
    EXPECT_TRUE(fileAttribute("C:\\SUB\\MOVED.TXT")); // resolvable at once
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\SUB\\X.TXT").error(), DosError::FileNotFound);
    // The source is there this time, so the code speaks of the target's directory.
    EXPECT_EQ(renameFile("C:\\SUB\\MOVED.TXT", "C:\\NODIR\\X.TXT").error(), DosError::PathNotFound);
}

// A copy or a move that keeps a file's name passes the file's host name: a target that
// is not there is made under it, in the directory the path names; one that is there is
// still found by its DOS name and never replaced by a rename.
TEST_F(Files, AMissingTargetTakesTheHostNameGiven) {
    makeDirectory("OUT");
    plantFile("Long Name.txt", "moving");
    plantFile("copied.txt", "copied");
    // Salt 0 gives the first alias a long name gets. Nothing else in these directories competes
    // for it, so the same alias names the file before and after the move.
    const std::string alias(aliasFor("Long Name.txt", 0).view());
    ASSERT_TRUE(renameFile("C:\\" + alias, "C:\\OUT\\" + alias, "Long Name.txt"));
    EXPECT_EQ(hostContent("OUT/Long Name.txt"), "moving");
    EXPECT_FALSE(exists("OUT/" + alias));
    EXPECT_TRUE(fileAttribute("C:\\OUT\\" + alias)); // the same alias names it there

    // The content goes in while the file is still pending, and keepPendingFile then puts it under
    // its final name. That name is the host name copied.txt, not the upper-case form from the DOS
    // path.
    auto created = createPendingFile("C:\\OUT\\COPIED.TXT", PendingTarget::New, "copied.txt");
    ASSERT_TRUE(created);
    ASSERT_TRUE(writeFile(*created, bytesOf("copy")));
    ASSERT_TRUE(keepPendingFile(*created));
    EXPECT_EQ(hostContent("OUT/copied.txt"), "copy");
    EXPECT_FALSE(exists("OUT/COPIED.TXT"));

    // The first rename took the source away, so it is planted again. Its content "again" differs
    // from "moving", which shows below that the target was not replaced.
    plantFile("Long Name.txt", "again");
    EXPECT_EQ(renameFile("C:\\" + alias, "C:\\OUT\\" + alias, "Long Name.txt").error(),
              DosError::FileExists);
    EXPECT_EQ(hostContent("OUT/Long Name.txt"), "moving");
}

TEST_F(Files, CreateNewFailsOnAnExistingNameAndCreateTruncates) {
    plantFile("exists.txt", "old content");
    EXPECT_EQ(createNewFile("C:\\EXISTS.TXT").error(), DosError::FileExists);
    EXPECT_EQ(hostContent("exists.txt"), "old content");

    // The new content is shorter than the old on purpose: without truncation, writing "new" over
    // "old content" would leave "new content".
    auto handle = createFile("C:\\EXISTS.TXT");
    ASSERT_TRUE(handle);
    ASSERT_TRUE(writeFile(*handle, bytesOf("new")));
    ASSERT_TRUE(closeFile(*handle));
    EXPECT_EQ(hostContent("exists.txt"), "new"); // the existing host file, not a twin

    plantFile("locked.txt", "keep");
    makeReadOnly(path("locked.txt"));
    // Creating would empty the file and ReadWrite would allow changes, so both are refused. The
    // content check shows that nothing was truncated before the refusal.
    EXPECT_EQ(createFile("C:\\LOCKED.TXT").error(), DosError::AccessDenied);
    EXPECT_EQ(openFile("C:\\LOCKED.TXT", OpenMode::ReadWrite).error(), DosError::AccessDenied);
    EXPECT_EQ(hostContent("locked.txt"), "keep");

    // The read-only attribute holds for later opens, not for the handle that made the file. Its
    // creator can still fill it.
    auto readOnly = createNewFile("C:\\MADE.TXT", Attribute::ReadOnly);
    ASSERT_TRUE(readOnly);
    ASSERT_TRUE(writeFile(*readOnly, bytesOf("written")));
    ASSERT_TRUE(closeFile(*readOnly));
    EXPECT_EQ(*fileAttribute("C:\\MADE.TXT"), Attribute::Archive | Attribute::ReadOnly);
    EXPECT_EQ(hostContent("MADE.TXT"), "written");

    // A wildcard cannot be part of a new name, and this is reported as PathNotFound, not
    // FileNotFound.
    EXPECT_EQ(createFile("C:\\BAD*.TXT").error(), DosError::PathNotFound);
    makeDirectory("SUB");
    EXPECT_EQ(createFile("C:\\SUB").error(), DosError::AccessDenied);
}

TEST_F(Files, ReadSeekAndWriteThroughHandles) {
    plantFile("data.bin", "0123456789");
    auto handle = openFile("C:\\DATA.BIN", OpenMode::ReadWrite);
    ASSERT_TRUE(handle);
    // The ten bytes put the end at 10. After the seek to 4, reading four bytes gives "4567" and
    // leaves the position at 8, so "xy" replaces "89" and the position is 10 again. Reads and
    // writes share this one position.
    EXPECT_EQ(*seekFile(*handle, 0, SeekOrigin::End), 10U);
    EXPECT_EQ(*seekFile(*handle, 4, SeekOrigin::Start), 4U);
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(*readFile(*handle, buffer), 4U);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "4567");
    ASSERT_TRUE(writeFile(*handle, bytesOf("xy")));
    // Reading at the end succeeds with a count of 0; it is not an error.
    EXPECT_EQ(*readFile(*handle, buffer), 0U); // at the end
    ASSERT_TRUE(closeFile(*handle));
    EXPECT_EQ(hostContent("data.bin"), "01234567xy");
    // Nothing is opened between the two closes, so the handle number cannot have been given out
    // again.
    EXPECT_EQ(closeFile(*handle).error(), DosError::InvalidHandle);
    EXPECT_EQ(readFile(DosHandle{99}, buffer).error(), DosError::InvalidHandle);
    EXPECT_EQ(openFile("C:\\NONE.BIN", OpenMode::Read).error(), DosError::FileNotFound);
    makeDirectory("SUB");
    // The host would open a directory for reading, so openFile has to refuse it itself.
    EXPECT_EQ(openFile("C:\\SUB", OpenMode::Read).error(), DosError::AccessDenied);
}

TEST_F(Files, AShortWriteIsAnError) {
    auto handle = createFile("C:\\FULL.BIN");
    ASSERT_TRUE(handle);
    const std::string block(4000, 'x');
    // Of the 4000 bytes only the first 1000 fit under the limit. The host may report such a write
    // as a partial success, which must still reach the caller as DiskFull.
    const Status written = writeUnderFileSizeLimit(*handle, bytesOf(block), 1000);
    // Closed before the assertions, so that a failed one does not leave the handle open for later
    // tests.
    ASSERT_TRUE(closeFile(*handle));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), DosError::DiskFull);
    EXPECT_EQ(std::filesystem::file_size(path("FULL.BIN")), 1000U);
}

TEST_F(Files, RemoveDirectoryRefusesFullAndCurrentDirectories) {
    mapDrives({{'D', "d"}});
    makeDirectory("full");
    // A dot file counts as hidden, yet it still makes the directory full.
    plantFile("full/.hidden");
    makeDirectory("d/busy");
    makeDirectory("empty");
    // D:\BUSY is empty, so the host would remove it. It is refused only because it is the current
    // directory of its drive.
    ASSERT_TRUE(changeDirectory("D:\\BUSY"));
    EXPECT_EQ(removeDirectory("C:\\FULL").error(), DosError::AccessDenied);
    EXPECT_TRUE(exists("full/.hidden"));
    EXPECT_EQ(removeDirectory("D:\\BUSY").error(), DosError::CurrentDirectory);
    EXPECT_TRUE(exists("d/busy"));
    EXPECT_EQ(removeDirectory("C:\\NOPE").error(), DosError::PathNotFound);
    EXPECT_TRUE(removeDirectory("C:\\EMPTY"));
    EXPECT_FALSE(exists("empty"));
    // The removed directory must no longer resolve, even though its path was looked up just
    // before.
    EXPECT_EQ(changeDirectory("C:\\EMPTY").error(), DosError::PathNotFound);
    EXPECT_FALSE(removeDirectory("C:\\"));
}

TEST_F(Files, AttributesFreeSpaceAndTheSameHostFile) {
    plantFile("Project Plan.docx", "plan");
    makeDirectory("SUB");
    EXPECT_EQ(*fileAttribute("C:\\SUB"), Attribute::Directory);
    // The full long name is accepted in a path and its case is ignored, although it is no valid
    // 8.3 name.
    EXPECT_EQ(*fileAttribute("C:\\PROJECT PLAN.DOCX"), Attribute::Archive);
    EXPECT_EQ(fileAttribute("C:\\MISSING").error(), DosError::FileNotFound);
    EXPECT_EQ(fileAttribute("C:\\NODIR\\MISSING").error(), DosError::PathNotFound);

    const auto alias = aliasFor("Project Plan.docx", 0);
    const std::string aliasPath = "C:\\" + std::string(alias.view());
    // The comparison is of host files, not of path texts: an alias, the long name and a way
    // through ".." all reach one file. A missing file equals nothing.
    EXPECT_TRUE(sameHostFile(aliasPath, "C:\\project plan.docx"));
    EXPECT_TRUE(sameHostFile(aliasPath, "C:\\SUB\\..\\" + std::string(alias.view())));
    EXPECT_FALSE(sameHostFile(aliasPath, "C:\\SUB"));
    EXPECT_FALSE(sameHostFile(aliasPath, "C:\\MISSING"));

    const auto free = freeSpace(DriveNumber::fromLetter('C'));
    ASSERT_TRUE(free);
    // The amount depends on the disk the tests run on, so only zero is ruled out.
    EXPECT_GT(*free, 0U);
    EXPECT_EQ(freeSpace(DriveNumber::fromLetter('Q')).error(), DosError::InvalidDrive);
}

TEST(ErrorCodes, HostErrorsMapToTheCodesCallersBranchOn) {
    struct Case {
        int hostErrno;
        MissingPart part;
        std::uint16_t code;
    };
    // ENOENT alone is listed with both parts, giving 2 for the name and 3 for a directory before
    // it. ENOTDIR and ENAMETOOLONG give 3 even for the last component. An error without a DOS code
    // of its own, such as EIO, is its host number added to UnknownBase, so it can still be told
    // apart.
    const Case cases[] = {
        {ENOENT, MissingPart::LastComponent, 2},
        {ENOENT, MissingPart::DirectoryOnTheWay, 3},
        {ENOTDIR, MissingPart::LastComponent, 3},
        {ENAMETOOLONG, MissingPart::LastComponent, 3},
        {EMFILE, MissingPart::LastComponent, 4},
        {ENFILE, MissingPart::LastComponent, 4},
        {EACCES, MissingPart::LastComponent, 5},
        {EPERM, MissingPart::LastComponent, 5},
        {EROFS, MissingPart::LastComponent, 5},
        {ENOTEMPTY, MissingPart::LastComponent, 5},
        {ENOMEM, MissingPart::LastComponent, 8},
        {EXDEV, MissingPart::LastComponent, 17},
        {EEXIST, MissingPart::LastComponent, 80},
        {ENOSPC, MissingPart::LastComponent, 39},
        {EIO, MissingPart::LastComponent, codeOf(DosError::UnknownBase) + EIO},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codeOf(dosErrorFromErrno(c.hostErrno, c.part)), c.code) << c.hostErrno;
    }
}

} // namespace
} // namespace platform::testing
