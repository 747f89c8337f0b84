@ Start-up code of KARO's GBA programs: the cartridge header, then stacks,
@ .data copied from ROM, .bss cleared and main called in Thumb state.
@ The header's logo and checksum fields are left zero: emulators and the
@ BIOS replacement mGBA uses without a BIOS file do not check them; a
@ program for real hardware fixes them with gbafix.
    .section .crt0, "ax"
    .arm
    .global _start
_start:
    b       start_vector
    .fill   0xB2 - 4, 1, 0          @ logo, title, game code, maker code
    .byte   0x96                    @ fixed value
    .fill   0xC0 - 0xB3, 1, 0       @ unit code to the header checksum
start_vector:
    mov     r0, #0x12               @ IRQ mode: its stack
    msr     cpsr_c, r0
    ldr     sp, =__sp_irq
    mov     r0, #0x1F               @ system mode, where main runs
    msr     cpsr_c, r0
    ldr     sp, =__sp_usr
    ldr     r0, =__data_lma
    ldr     r1, =__data_start
    ldr     r2, =__data_end
1:  cmp     r1, r2
    ldrlo   r3, [r0], #4
    strlo   r3, [r1], #4
    blo     1b
    ldr     r1, =__bss_start
    ldr     r2, =__bss_end
    mov     r3, #0
2:  cmp     r1, r2
    strlo   r3, [r1], #4
    blo     2b
    ldr     r0, =main
    mov     lr, pc
    bx      r0
3:  b       3b
    .pool
