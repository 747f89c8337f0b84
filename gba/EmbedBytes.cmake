# cmake -DINPUT=program.gba -DOUTPUT=File.cpp -DFUNCTION=Name -DLIMIT=bytes
# -P EmbedBytes.cmake: writes a C++ source whose function FUNCTION()
# returns the bytes of INPUT as a std::span<const uint8_t>. Fails when INPUT
# is larger than LIMIT bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size GREATER LIMIT)
  message(FATAL_ERROR "${INPUT} is ${size} bytes, more than the ${LIMIT} its data leaves it")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made from ${INPUT} at build time.\n#include <cstdint>\n#include <span>\n\nnamespace {\nconst uint8_t bytes[] = {\n${bytes}};\n}\n\nstd::span<const uint8_t> ${FUNCTION}() { return bytes; }\n")
