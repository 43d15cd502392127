/* stb_decoders.c: the one translation unit that compiles the bodies of the
 * stb headers the browser build decodes with (Debian's libstb-dev): images
 * for textures, Vorbis for the music, TrueType for the font. Everything
 * else includes them for their declarations only. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <stb/stb_vorbis.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
