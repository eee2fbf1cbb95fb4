// The start of a PNG file, its signature and header chunk with its checksum:
// enough for an image of that size to be made from it, and for a decoder to
// read the header before it finds the pixels missing.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

inline std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    auto be = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    be(13);
    const std::size_t chunk = out.size();
    out += "IHDR";
    be(width);
    be(height);
    out += std::string("\x08\x06\x00\x00\x00", 5);
    // CRC-32 of the chunk's type and data.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = chunk; i < out.size(); ++i) {
        crc ^= static_cast<unsigned char>(out[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be(crc ^ 0xFFFFFFFFu);
    return out;
}

}  // namespace platform::testing
