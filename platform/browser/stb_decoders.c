/* stb_decoders.c: the one translation unit that compiles the bodies of the
 * stb headers the browser build decodes with (Debian's libstb-dev): Vorbis
 * for the music, TrueType for the font. Everything else includes them for
 * their declarations only. */
#include <stb/stb_vorbis.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
