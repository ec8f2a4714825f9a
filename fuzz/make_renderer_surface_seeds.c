/* Writes the seed corpus of the renderer_surface harness:
 *   cc fuzz/make_renderer_surface_seeds.c $(pkg-config --cflags --libs stb) -o /tmp/seeds && /tmp/seeds fuzz/corpus/renderer_surface
 * Each seed is one selector byte (0 image library, 1 raw surface) and a small file. */
#include <stb_image_write.h>

#include <stdio.h>
#include <string.h>

static FILE* g_out;
static void Sink(void* context, void* data, int size) {
    (void)context;
    fwrite(data, 1, (size_t)size, g_out);
}

static int Open(const char* folder, const char* name, unsigned char selector) {
    char path[512];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    g_out = fopen(path, "wb");
    if (!g_out) return 0;
    fputc(selector, g_out);
    return 1;
}

static void PutI32(int value) {
    for (int i = 0; i < 4; ++i) fputc((value >> (8 * i)) & 0xFF, g_out);
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    /* 4 x 4 RGBA: opaque colours with a transparent pixel inside and at a corner. */
    unsigned char rgba[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4 + 0] = (unsigned char)(i * 16);
        rgba[i * 4 + 1] = (unsigned char)(255 - i * 16);
        rgba[i * 4 + 2] = (unsigned char)(i * 5);
        rgba[i * 4 + 3] = (i == 0 || i == 5) ? 0 : 255;
    }
    unsigned char rgb[8 * 8 * 3];
    for (int i = 0; i < 64; ++i) {
        rgb[i * 3 + 0] = (unsigned char)(i * 4);
        rgb[i * 3 + 1] = (unsigned char)(i < 32 ? 200 : 20);
        rgb[i * 3 + 2] = (unsigned char)(255 - i * 4);
    }
    if (!Open(argv[1], "image_png", 0)) return 1;
    stbi_write_png_to_func(Sink, NULL, 4, 4, 4, rgba, 16);
    fclose(g_out);
    if (!Open(argv[1], "image_bmp", 0)) return 1;
    stbi_write_bmp_to_func(Sink, NULL, 4, 4, 4, rgba);
    fclose(g_out);
    if (!Open(argv[1], "image_jpg", 0)) return 1;
    stbi_write_jpg_to_func(Sink, NULL, 8, 8, 3, rgb, 50);
    fclose(g_out);
    /* Damaged BMPs: a 54-byte header alone claiming 16384 x 16384, and the 4 x 4 BMP cut in half;
     * and a whole BMP stored top row first (a negative height). */
    if (!Open(argv[1], "image_bmp_header_only", 0)) return 1;
    {
        unsigned char header[54];
        memset(header, 0, sizeof header);
        header[0] = 'B';
        header[1] = 'M';
        header[2] = 54;
        header[10] = 54;
        header[14] = 40;
        header[19] = 0x40; /* width 16384 */
        header[23] = 0x40; /* height 16384 */
        header[26] = 1;
        header[28] = 24;
        fwrite(header, 1, sizeof header, g_out);
    }
    fclose(g_out);
    {
        unsigned char bmp[512];
        size_t size = 0;
        g_out = tmpfile();
        if (!g_out) return 1;
        stbi_write_bmp_to_func(Sink, NULL, 4, 4, 4, rgba);
        rewind(g_out);
        size = fread(bmp, 1, sizeof bmp, g_out);
        fclose(g_out);
        if (!Open(argv[1], "image_bmp_cut", 0)) return 1;
        fwrite(bmp, 1, size / 2, g_out);
        fclose(g_out);
        if (!Open(argv[1], "image_bmp_top_row_first", 0)) return 1;
        /* The height field at 22 made negative; rows are then read top first. */
        {
            int height = -4;
            memcpy(bmp + 22, &height, 4);
        }
        fwrite(bmp, 1, size, g_out);
        fclose(g_out);
    }
    if (!Open(argv[1], "raw_2x2", 1)) return 1;
    PutI32(0);
    PutI32(2);
    PutI32(2);
    PutI32(8);
    fwrite(rgba, 1, 16, g_out);
    fclose(g_out);
    return 0;
}
