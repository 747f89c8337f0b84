// Writes the code points from U+0080 up that Qt does not count as printable
// (QChar::isPrint) as a C++ header of sorted, inclusive ranges, so that the
// text checks of files/ classify characters as the editor's Qt does without
// linking Qt. Run by the build; its output lives in the build tree.

#include <QChar>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.h\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by tools/PrintableRanges.cpp from Qt %s's character tables.\n"
                      "#pragma once\n\n#include <cstdint>\n\n"
                      "struct NonPrintableRange {\n    char32_t first;\n    char32_t last;\n};\n\n"
                      "inline constexpr NonPrintableRange NonPrintableRanges[] = {\n",
                 QT_VERSION_STR);
    char32_t first = 0;
    bool open = false;
    for (char32_t c = 0x80; c <= 0x110000; ++c) {
        const bool hidden = c <= 0x10FFFF && !QChar::isPrint(c);
        if (hidden && !open) {
            first = c;
            open = true;
        } else if (!hidden && open) {
            std::fprintf(out, "    {0x%04X, 0x%04X},\n", unsigned(first), unsigned(c - 1));
            open = false;
        }
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
