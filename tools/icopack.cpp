// icopack OUT.ico IN.png... — a Windows icon file holding the PNG images as they are (one
// entry per image, in the order given; Windows reads PNG entries of any size).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::uint32_t big32(const std::string& data, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icopack OUT.ico IN.png...\n");
        return 2;
    }
    std::vector<std::string> images;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The signature, then IHDR first: width and height at bytes 16 and 20.
        if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0) {
            std::fprintf(stderr, "icopack: %s is not a PNG image\n", argv[i]);
            return 1;
        }
        if (big32(data, 16) > 256 || big32(data, 20) > 256) {
            std::fprintf(stderr, "icopack: %s is larger than 256 pixels\n", argv[i]);
            return 1;
        }
        images.push_back(std::move(data));
    }
    std::string out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const std::string& image : images) {
        out += static_cast<char>(big32(image, 16) & 0xff);  // 256 is written as 0
        out += static_cast<char>(big32(image, 20) & 0xff);
        out += '\0';  // no palette
        out += '\0';
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(image.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const std::string& image : images) out += image;
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    return file ? 0 : 1;
}
