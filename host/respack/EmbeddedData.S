/* The files linked into the host as read-only data. VH_RESZIP_FILE and
   VH_ICON_FILE are the quoted paths of the built pack and the window icon. */

#define EMBED(symbol, file)       \
    .global symbol##_begin;       \
    .hidden symbol##_begin;       \
    .global symbol##_end;         \
    .hidden symbol##_end;         \
    .balign 16;                   \
    symbol##_begin:               \
    .incbin file;                 \
    symbol##_end:

    .section .rodata
EMBED(vh_reszip, VH_RESZIP_FILE)
EMBED(vh_icon128, VH_ICON_FILE)

    .section .note.GNU-stack, "", %progbits
