// A fresh temporary directory tree mapped as drive C: (and optionally more drives), for
// tests that need real host files. The tree is removed when the fixture ends.
#pragma once

#include "platform/Drives.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace platform::testing {

class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvex-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = std::filesystem::canonical(pattern);
        mapDrives({});
    }
    void TearDown() override {
        std::error_code ignored;
        // Read-only directories would stop the removal.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(root_, ignored);
    }

    // C: is the tree's root; extra drives are mapped to subdirectories created for them.
    void mapDrives(const std::vector<std::pair<char, std::string>> &extra) {
        std::vector<DriveMapping> drives{{'C', root_.string()}};
        for (const auto &[letter, sub] : extra) {
            std::filesystem::create_directories(root_ / sub);
            drives.push_back({letter, (root_ / sub).string()});
        }
        configureDrives(drives);
        ASSERT_TRUE(selectDrive(DriveNumber::fromLetter('C')));
        ASSERT_TRUE(changeDirectory("C:\\"));
    }

    std::filesystem::path path(std::string_view relative) const { return root_ / relative; }

    void plantFile(std::string_view relative, std::string_view content = "") const {
        std::filesystem::create_directories(path(relative).parent_path());
        std::ofstream out(path(relative), std::ios::binary);
        out << content;
    }
    void makeDirectory(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }
    // One entry of every kind the attribute mapping tells apart: a plain file (5 bytes),
    // a file without its owner write bit, a dot-file, a directory with and without its
    // write bit, a FIFO, links to a directory and to a file, and a dangling link.
    void plantEveryKind() const {
        plantFile("plain.txt", "12345");
        plantFile("locked.txt", "ab");
        std::filesystem::permissions(path("locked.txt"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        plantFile(".dotfile", "xyz");
        makeDirectory("dir");
        makeDirectory("lockdir");
        std::filesystem::permissions(path("lockdir"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
        std::filesystem::create_directory_symlink("dir", path("dirlink"));
        std::filesystem::create_symlink("plain.txt", path("filelink"));
        std::filesystem::create_symlink("nowhere", path("dangling"));
    }
    std::string hostContent(std::string_view relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(std::string_view relative) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(path(relative), ignored));
    }

    std::filesystem::path root_;
};

} // namespace platform::testing
