#pragma once

// A recorded compiler stream, for the benches that replay it into a listener.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first message (the document's opening) once, then the others `times` over.
inline std::string repeated(const std::string& stream, int times)
{
    std::uint32_t length = 0;
    std::memcpy(&length, stream.data(), 4);
    const std::size_t opening = 4 + length;
    std::string bytes = stream.substr(0, opening);
    for (int i = 0; i < times; ++i)
        bytes.append(stream, opening);
    return bytes;
}
