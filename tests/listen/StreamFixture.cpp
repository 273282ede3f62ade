/*
 * Turns the text of a fixture into the bytes a compiler would send. loadStream() reads the file
 * and hands it to streamFromText(), which splits it into lines before unescaping them, so an
 * escaped newline stays inside its message. frame() then puts the length in front, counted on the
 * unescaped bytes.
 */
#include "StreamFixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessark::testing {

namespace {

std::string unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            // \x41 gives "A"; two characters that do not start a hexadecimal number make std::stoi
            // throw.
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c; // "\\" and anything else: the character itself
        }
    }
    return out;
}

} // namespace

std::string frame(std::string_view xml)
{
    const auto size = static_cast<unsigned>(xml.size());
    // Lowest byte first: 300 is 0x12C and gives 2C 01 00 00.
    std::string bytes { char(size & 0xFF), char(size >> 8 & 0xFF), char(size >> 16 & 0xFF),
        char(size >> 24 & 0xFF) };
    return bytes.append(xml);
}

std::string header()
{
    return frame("<?xml version=\"1.0\"?><q3map_feedback version=\"1\">");
}

std::string streamFromText(std::string_view text)
{
    std::string stream;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline find() gives npos: the whole rest is the line, and removing it
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '!')
            stream += unescaped(line.substr(1));
        else
            stream += frame(unescaped(line));
    }
    return stream;
}

std::string loadStream(const std::string& name)
{
    const std::string path = std::string(TESSARK_STREAMS_DIR) + "/" + name + ".stream";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("no stream fixture " + path);
    return streamFromText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

} // namespace tessark::testing
