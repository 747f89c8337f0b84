# Building small GBA programs with arm-none-eabi-gcc: the start-up code, the
# linker script and the flags in one place, for the tests that run programs
# in an emulator and for any program of ours that needs them.

set(KARO_GBA_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KARO_GBA_CRT0 ${KARO_GBA_DIR}/crt0.s)
set(KARO_GBA_LDSCRIPT ${KARO_GBA_DIR}/gba.ld)
# Thumb code for the ARM7TDMI, no C library: the programs talk to the
# hardware registers and the BIOS alone.
set(KARO_GBA_CFLAGS -mcpu=arm7tdmi -mthumb -mthumb-interwork -O2 -ffreestanding -nostdlib -Wall)
find_program(KARO_ARM_GCC arm-none-eabi-gcc)
find_program(KARO_ARM_OBJCOPY arm-none-eabi-objcopy)

# karo_gba_program_definitions(TARGET): hands TARGET the tools, start-up code,
# linker script and flags as compile definitions (KARO_ARM_GCC,
# KARO_ARM_OBJCOPY, KARO_GBA_CRT0, KARO_GBA_LDSCRIPT, KARO_GBA_CFLAGS), for a
# program that builds GBA programs as it runs, such as a test that builds one
# around data it has just exported.
function(karo_gba_program_definitions target)
  list(JOIN KARO_GBA_CFLAGS " " flags)
  target_compile_definitions(${target} PRIVATE
    KARO_ARM_GCC="${KARO_ARM_GCC}"
    KARO_ARM_OBJCOPY="${KARO_ARM_OBJCOPY}"
    KARO_GBA_CRT0="${KARO_GBA_CRT0}"
    KARO_GBA_LDSCRIPT="${KARO_GBA_LDSCRIPT}"
    KARO_GBA_CFLAGS="${flags}"
  )
endfunction()

# karo_gba_embed(TARGET NAME SOURCE FUNCTION LIMIT): builds the GBA program
# NAME.gba from the C file SOURCE with the start-up code and linker script
# and adds to TARGET a source whose FUNCTION() returns its bytes; the build
# fails when the program is larger than LIMIT bytes.
function(karo_gba_embed target name source function limit)
  if(NOT KARO_ARM_GCC OR NOT KARO_ARM_OBJCOPY)
    message(FATAL_ERROR "arm-none-eabi-gcc and arm-none-eabi-objcopy build ${name}.gba: run scripts/deps.sh")
  endif()
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(rom ${CMAKE_CURRENT_BINARY_DIR}/${name}.gba)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}Bytes.cpp)
  add_custom_command(OUTPUT ${rom}
    COMMAND ${KARO_ARM_GCC} ${KARO_GBA_CFLAGS} -nostartfiles -T ${KARO_GBA_LDSCRIPT} -o ${elf}
            ${KARO_GBA_CRT0} ${source} -lgcc
    COMMAND ${KARO_ARM_OBJCOPY} -O binary ${elf} ${rom}
    DEPENDS ${source} ${KARO_GBA_CRT0} ${KARO_GBA_LDSCRIPT}
    COMMENT "Building the GBA program ${name}.gba"
    VERBATIM)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${rom} -DOUTPUT=${cpp} -DFUNCTION=${function} -DLIMIT=${limit}
            -P ${KARO_GBA_DIR}/EmbedBytes.cmake
    DEPENDS ${rom} ${KARO_GBA_DIR}/EmbedBytes.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
