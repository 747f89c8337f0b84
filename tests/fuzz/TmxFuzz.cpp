#include "TmxFuzzInput.h"

#include <cstdlib>

// Reads any bytes as a TMX map (FuzzTmxImport). A map taken must keep its
// size and name kept tiles only; a refusal must say why and give nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!KeepsTheTmxPromises(FuzzTmxImport(std::span(data, size))))
        std::abort();
    return 0;
}
