// The target-path rules of the copy and move prompts, as plain functions over texts.
#include "catalog/TransferTarget.hpp"

namespace catalog {

namespace {

// Converts ASCII a to z only, whatever the locale; bytes from 0x80 up pass through unchanged.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Drops every space, inner ones too, and upper-cases the rest: "my file" becomes "MYFILE".
std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ')
            out.push_back(upper(c));
    }
    return out;
}

struct NameParts {
    std::string base;
    std::string extension; // without blanks; empty for none
};

// Splits at the first dot. Without a dot, substr(0, npos) takes the whole name as the base.
NameParts partsOf(std::string_view fileName) {
    NameParts parts;
    const std::size_t dot = fileName.find('.');
    parts.base = withoutBlanks(fileName.substr(0, dot));
    // The test is needed because npos + 1 wraps to 0, which would take the start of the name as
    // its extension.
    if (dot != std::string_view::npos)
        parts.extension = withoutBlanks(fileName.substr(dot + 1)).substr(0, 3);
    return parts;
}

std::string joined(const std::string &base, const std::string &extension) {
    return extension.empty() ? base : base + "." + extension;
}

// "NEW.*" with the file's extension where the "*" and the two characters after it
// stood.
std::string extensionFilled(const std::string &field, const std::string &extension) {
    const std::size_t at = field.find(".*");
    if (at == std::string::npos)
        return field;
    // For "NEW.*" at is 3 and star is 4, so the kept part "NEW." includes the dot. In "NEW.*ABCD"
    // the "*AB" gives way to the extension and "CD" is appended after it.
    const std::size_t star = at + 1;
    std::string out = field.substr(0, star) + extension;
    if (star + 3 < field.size())
        out += field.substr(star + 3);
    // A file without an extension would leave "NEW."; the bare dot is removed to give "NEW".
    if (extension.empty() && !out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

} // namespace

std::string fieldText(std::string_view field) {
    std::string text;
    for (char c : field)
        text.push_back(c == '\0' ? ' ' : c);
    // Runs after NULs have become blanks, so trailing NULs are trimmed as well.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string targetName(std::string_view nameField, std::string_view fileName) {
    const NameParts own = partsOf(fileName);
    const std::string field = withoutBlanks(fieldText(nameField));
    // "*" alone and "*.*" keep the whole name: the plain rule would drop the extension
    // or put a "*" into the name.
    if (field.empty() || field == "*" || field == "*.*")
        return joined(own.base, own.extension);
    // "*.BAK" and "*BAK" both give the base plus "BAK"; "*." leaves no extension, so the base
    // stands alone.
    if (field.front() == '*') {
        std::string rest = field.substr(1);
        if (!rest.empty() && rest.front() == '.')
            rest.erase(0, 1);
        return joined(own.base, rest.substr(0, 3));
    }
    // A field without ".*" comes back as typed, so "NEW" does not inherit the file's extension.
    return extensionFilled(field, own.extension);
}

std::string rememberedName(std::string_view nameField, std::string_view fileName) {
    const std::string field = fieldText(nameField);
    // A leading "*" stays in the remembered field, so the pattern can apply to the next file too.
    // These returns keep the typed case and inner blanks, unlike the filled form below.
    if (field.empty() || field.front() == '*' || field.find(".*") == std::string::npos)
        return field;
    return extensionFilled(withoutBlanks(field), partsOf(fileName).extension);
}

TransferTarget buildTargetPath(std::string_view directoryField, std::string_view nameField,
                               std::string_view fileName, char itemDrive) {
    TransferTarget target;
    const std::string directory = withoutBlanks(fieldText(directoryField));
    if (directory.empty()) {
        target.problem = TargetProblem::NoDirectory;
        return target;
    }
    std::string path;
    // Only a colon in second place counts as a drive: "SRC" with itemDrive 'c' becomes "C:SRC",
    // still relative to that drive's current directory.
    if (directory.size() < 2 || directory[1] != ':') {
        path.push_back(upper(itemDrive));
        path.push_back(':');
    }
    path += directory;
    if (path.back() != '\\')
        path.push_back('\\');
    path += targetName(nameField, fileName);
    // Exactly 64 characters still pass. On refusal target.path stays empty, so callers must look
    // at problem first.
    if (path.size() > TargetPathLimit) {
        target.problem = TargetProblem::TooLong;
        return target;
    }
    target.path = std::move(path);
    return target;
}

} // namespace catalog
