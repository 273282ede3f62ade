/*
 * Reads build profiles from an INI store and carries them through the editor's menu as command
 * texts. profileNames parses the store's text into numbered sections, then merges them with the
 * shipped names into one list. commandList writes each usable name into a "Build Map (name)"
 * entry, and profileOfCommand takes the name back out when such a command arrives, so the two must
 * agree on that form.
 */
#include "ProfileMenu.h"

#include "ProfileStore.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace tessark::netradiant {

namespace {

constexpr std::string_view kBuild = "Build Map";

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Writes one to three bytes depending on the size of the code: 0xE9 takes the middle branch and
// becomes C3 A9.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A text value as the store's writer (QSettings) escapes it: quoted where it holds ";", ",", "="
// or blanks at its ends, backslash escapes, "\x" with hex digits, a leading "@" doubled.
std::string unescaped(std::string_view raw)
{
    const std::string_view value = trimmed(raw);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Only bare quotes are dropped here; an escaped one is reached through its backslash below
        // and kept by the default case.
        if (c == '"')
            continue; // the quotes around a part
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const char e = value[++i];
        switch (e) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            unsigned code = 0;
            // Takes as many hex digits as follow, not a fixed number, so "\xe9" gives 0xE9 and
            // stops at the first other character.
            while (i + 1 < value.size() && hexValue(value[i + 1]) >= 0)
                code = code * 16 + unsigned(hexValue(value[++i]));
            appendUtf8(out, code);
            break;
        }
        default:
            out += e;
            break;
        }
    }
    if (out.starts_with("@@"))
        out.erase(0, 1);
    return out;
}

struct Section {
    std::string name;
    bool deleted = false;
};

// "Profile12" is 12; any other section 0.
int numberOf(std::string_view section)
{
    const std::string_view prefix = profiles::kSectionPrefix;
    // A leading zero is refused, so each number has one spelling and 0 is free to mean "not a
    // profile".
    if (!section.starts_with(prefix) || section.size() == prefix.size() || section[prefix.size()] == '0')
        return 0;
    int n = 0;
    for (const char c : section.substr(prefix.size())) {
        // The bound is tested before the multiplication, so n stays at or below 1000009 and cannot
        // overflow.
        if (c < '0' || c > '9' || n > 100000)
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

std::string storeFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one, and the path under HOME is used.
    if (config && *config == '/')
        return std::string(config) + "/Orvane.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/Orvane.ini";
}

std::vector<std::string> profileNames(std::string_view storeText)
{
    // Ordered by section number, which decides the order of the added profiles whatever their
    // order in the file.
    std::map<int, Section> sections;
    int current = 0;
    while (!storeText.empty()) {
        const std::size_t end = storeText.find('\n');
        const std::string_view line = trimmed(storeText.substr(0, end));
        // A last line without a newline takes the whole rest, which ends the loop.
        storeText.remove_prefix(end == std::string_view::npos ? storeText.size() : end + 1);
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // For "[Profile12]" the bracket closes at 10, so nine characters from 1 on give
            // "Profile12". Any other header sets 0, and its keys are skipped until the next
            // profile section.
            current = close == std::string_view::npos ? 0 : numberOf(line.substr(1, close - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key == profiles::kNameKey)
            sections[current].name = unescaped(line.substr(equals + 1));
        else if (key == profiles::kDeletedKey)
            sections[current].deleted = unescaped(line.substr(equals + 1)) == "True";
    }
    // When several sections share a name, the lowest-numbered one is returned, and it alone
    // decides whether a shipped profile counts as deleted.
    const auto kept = [&sections](const std::string& name) -> const Section* {
        for (const auto& [n, s] : sections)
            if (s.name == name)
                return &s;
        return nullptr;
    };
    std::vector<std::string> names;
    // Shipped profiles come first and need no section in the store; only one marked deleted
    // removes them.
    for (const char* shipped : profiles::kShippedNames)
        if (const Section* own = kept(shipped); !own || !own->deleted)
            names.emplace_back(shipped);
    for (const auto& [n, s] : sections) {
        const bool shipped
            = std::find(std::begin(profiles::kShippedNames), std::end(profiles::kShippedNames), s.name)
            != std::end(profiles::kShippedNames);
        // Unnamed, deleted and shipped names are left out, and a repeated name is listed once.
        if (!s.name.empty() && !s.deleted && !shipped
            && std::find(names.begin(), names.end(), s.name) == names.end())
            names.push_back(s.name);
    }
    return names;
}

std::string commandList(const std::vector<std::string>& profiles)
{
    // The editor shows the list from its end: the profiles follow "Build Map" in their order.
    std::string list = "About...;-;";
    // Walks backwards, so A and B give "Build Map (B);Build Map (A);Build Map;Open Tessark" after
    // the opening entries.
    for (auto p = profiles.rbegin(); p != profiles.rend(); ++p)
        if (p->find(profiles::kMenuSeparator) == std::string::npos) // a hand-made name would split
            list += std::string(kBuild) + " (" + *p + ");";
    return list + std::string(kBuild) + ";Open Tessark";
}

std::optional<std::string> profileOfCommand(std::string_view command)
{
    if (!command.starts_with(kBuild) || !command.substr(kBuild.size()).starts_with(" (")
        || !command.ends_with(')'))
        return std::nullopt;
    // For "Build Map (A)", 13 characters long, this takes 13 - 9 - 3 = 1 character from position
    // 11. Only the final bracket is cut, so a name may hold brackets itself.
    const std::string_view name = command.substr(kBuild.size() + 2, command.size() - kBuild.size() - 3);
    if (name.empty())
        return std::nullopt;
    return std::string(name);
}

} // namespace tessark::netradiant
