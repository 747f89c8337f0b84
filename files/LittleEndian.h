#pragma once

#include <cstdint>
#include <cstring>

// Little-endian fields of the file formats, read from and written to bytes
// at any alignment.

inline uint16_t GetLe16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

inline uint32_t GetLe32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

inline int32_t GetLeI32(const uint8_t* at) { return int32_t(GetLe32(at)); }

inline void PutLe16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

inline void PutLe32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}
