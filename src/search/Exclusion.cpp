// The plain-text extension exclusion; see Exclusion.hpp.
#include "search/Exclusion.hpp"

#include <algorithm>
#include <array>

namespace search {

// Tries the padded extension at each offset of the text. A name without an extension counts as
// three blanks, so "OBJ *" excludes it: the blank at offset 3 is followed by "*".
bool isExcludedExtension(std::string_view fileName, std::string_view exclusionText) {
    if (exclusionText.empty())
        return false;
    std::array<char, 3> ext{' ', ' ', ' '};
    const std::size_t dot = fileName.find('.');
    if (dot != std::string_view::npos) {
        // A dot at the very end gives an empty piece, and the extension stays blank.
        const std::string_view given = fileName.substr(dot + 1, 3);
        std::copy(given.begin(), given.end(), ext.begin());
    }
    // Past the end reads as NUL, not blank, so the text "C" doesn't exclude A.C.
    const auto at = [&](std::size_t i) {
        return i < exclusionText.size() ? exclusionText[i] : '\0';
    };
    for (std::size_t i = 0; i < exclusionText.size(); ++i) {
        if (exclusionText[i] != ext[0])
            continue;
        if (at(i + 1) == '*')
            return true;
        if (at(i + 1) == ext[1] && (at(i + 2) == '*' || at(i + 2) == ext[2]))
            return true;
    }
    return false;
}

std::string prepareExclusionText(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; }))
        return {};
    std::string out(text);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

} // namespace search
