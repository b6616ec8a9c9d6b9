// PNG pictures from files: the bytes are read here, then decoded from memory.
#include <bouton/runtime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bouton::platform {

Number load_png(std::string_view path, std::string* reason) {
    auto fail = [&](const std::string& why) -> Number {
        if (reason) *reason = why;
        return 0;
    };
    const std::string name(path);
    if (name.empty()) return fail("no file name given");
    if (name.find('\0') != std::string::npos) return fail("the file name holds a NUL character");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file) return fail("cannot open \"" + name + "\": " + std::strerror(errno));
    // A PNG above the image limit is refused by the decoder after its header;
    // the file itself is bounded so that a huge non-PNG file is not read whole.
    constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        if (got > 0) {
            if (bytes.size() + got > kMaxFileBytes) return fail("\"" + name + "\" is larger than 1 GiB");
            bytes.insert(bytes.end(), block, block + got);
        }
        if (got < sizeof block) break;
    }
    if (std::ferror(file.get())) return fail("cannot read \"" + name + "\": " + std::strerror(errno));
    if (bytes.empty()) return fail("\"" + name + "\" is empty");
    std::string why;
    const Number image = decode_png(bytes.data(), bytes.size(), &why);
    if (image == 0) return fail("\"" + name + "\": " + why);
    return image;
}

}  // namespace bouton::platform
