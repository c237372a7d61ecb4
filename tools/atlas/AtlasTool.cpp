// Renders one GBK glyph atlas in the module's atlas form: a BMP of 1 or 4 bits a pixel, rows
// bottom-up and unpadded, one square cell a code, 191 cells a row of cells; the single-byte
// codes fill the first two rows of cells, each lead byte 0x81-0xFE one row from the fourth on
// (one cell a trail byte 0x40-0xFE). GBK codes become Unicode through iconv's code page 936.
//
//   velumbra_atlas FONT[:FACE] mono|gray CELL OUT.bmp
//
// mono: a bitmap font's strike of CELL pixels, ink as 1. gray: an outline font rendered at
// CELL pixels, antialiased, its coverage as 0-15.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40;
constexpr int kTrailLast = 0xFE;
constexpr int kCellsPerRow = kTrailLast - kTrailFirst + 1;           // 191
constexpr int kFirstLeadRow = 256 / kCellsPerRow + 2;               // 3
constexpr int kCellRows = kFirstLeadRow + kLeadLast - kLeadFirst + 1;   // 129

struct Options {
    std::string font;
    int face = 0;
    bool mono = true;
    int cell = 0;
    std::string out;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    if (argc != 5)
        return false;
    options->font = argv[1];
    const size_t colon = options->font.rfind(':');
    if (colon != std::string::npos && colon + 1 < options->font.size() &&
        options->font.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        options->face = std::atoi(options->font.c_str() + colon + 1);
        options->font.resize(colon);
    }
    const std::string mode = argv[2];
    if (mode != "mono" && mode != "gray")
        return false;
    options->mono = mode == "mono";
    options->cell = std::atoi(argv[3]);
    options->out = argv[4];
    return options->cell >= 8 && options->cell <= 32;
}

// GBK bytes to one Unicode code point through code page 936.
class Cp936 {
public:
    Cp936() : m_cd(iconv_open("UTF-32LE", "CP936")) {}
    ~Cp936()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // 0 when the bytes are no character of the code page.
    uint32_t ToUnicode(const std::vector<unsigned char>& bytes)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> in(bytes.begin(), bytes.end());
        char* inPtr = in.data();
        size_t inLeft = in.size();
        unsigned char out[8] = {};
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            inLeft != 0 || sizeof(out) - outLeft != 4)
            return 0;
        return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    }

private:
    iconv_t m_cd;
};

// The cell grid as values 0-1 or 0-15, one byte a pixel.
class Atlas {
public:
    Atlas(int cell, bool mono)
        : m_cell(cell), m_bits(mono ? 1 : 4),
          // Rows of whole 32-bit words: a standard BMP as well as the atlas form.
          m_width((kCellsPerRow * cell + (mono ? 31 : 7)) / (mono ? 32 : 8) * (mono ? 32 : 8)),
          m_height(kCellRows * cell), m_pixels(static_cast<size_t>(m_width) * m_height, 0)
    {
    }

    void Set(int x, int y, int value) { m_pixels[static_cast<size_t>(y) * m_width + x] = value; }

    bool Write(const std::string& path) const
    {
        const int colours = 1 << m_bits;
        const int bytesPerRow = m_width * m_bits / 8;
        const uint32_t offset = 14 + 40 + 4 * colours;
        std::vector<unsigned char> file(offset + static_cast<size_t>(bytesPerRow) * m_height, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                file[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        file[0] = 'B';
        file[1] = 'M';
        put32(2, static_cast<uint32_t>(file.size()));
        put32(10, offset);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(m_width));
        put32(22, static_cast<uint32_t>(m_height));
        file[26] = 1;
        file[28] = static_cast<unsigned char>(m_bits);
        put32(34, static_cast<uint32_t>(bytesPerRow) * m_height);
        put32(46, static_cast<uint32_t>(colours));
        for (int i = 0; i < colours; ++i) {
            const unsigned char grey = static_cast<unsigned char>(i * 255 / (colours - 1));
            file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = grey;
        }
        for (int y = 0; y < m_height; ++y) {
            unsigned char* row = file.data() + offset + static_cast<size_t>(m_height - 1 - y) * bytesPerRow;
            const unsigned char* values = m_pixels.data() + static_cast<size_t>(y) * m_width;
            for (int x = 0; x < m_width; ++x) {
                if (m_bits == 1)
                    row[x / 8] |= values[x] ? (0x80 >> (x % 8)) : 0;
                else
                    row[x / 2] |= (x % 2 == 0) ? values[x] << 4 : values[x];
            }
        }
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return false;
        const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        return std::fclose(out) == 0 && ok;
    }

private:
    int m_cell;
    int m_bits;
    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;
};

class GlyphRenderer {
public:
    GlyphRenderer(FT_Face face, const Options& options) : m_face(face), m_options(options) {}

    // Draws the code point's glyph into the cell whose top left is (cellX, cellY); half-width
    // glyphs keep to the cell's left half. False when the font has no glyph for it.
    bool Draw(Atlas& atlas, uint32_t codePoint, bool halfWidth, int cellX, int cellY)
    {
        const FT_UInt index = FT_Get_Char_Index(m_face, codePoint);
        if (index == 0)
            return false;
        const FT_Int32 flags = FT_LOAD_RENDER | (m_options.mono ? FT_LOAD_TARGET_MONO : 0);
        if (FT_Load_Glyph(m_face, index, flags) != 0)
            return false;
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int cell = m_options.cell;
        const int room = halfWidth ? cell / 2 : cell;
        const int width = static_cast<int>(bitmap.width);
        const int rows = static_cast<int>(bitmap.rows);
        // The baseline two pixels above the cell's bottom; a glyph that fits is moved inside.
        // Half-width glyphs of a proportional font are centred in their half cell.
        const int baseline = cell - 2;
        const int advance = static_cast<int>(slot->advance.x >> 6);
        int x0 = halfWidth ? (room - width) / 2 : slot->bitmap_left + (cell - advance) / 2;
        int y0 = baseline - slot->bitmap_top;
        x0 = width <= room ? std::clamp(x0, 0, room - width) : 0;
        y0 = rows <= cell ? std::clamp(y0, 0, cell - rows) : 0;
        for (int y = 0; y < rows; ++y) {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < width; ++x) {
                const int px = x0 + x;
                const int py = y0 + y;
                if (px < 0 || py < 0 || px >= cell || py >= cell)
                    continue;
                int value = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    value = (line[x / 8] >> (7 - x % 8)) & 1 ? (m_options.mono ? 1 : 15) : 0;
                else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    value = m_options.mono ? (line[x] >= 128) : (line[x] * 15 + 127) / 255;
                if (value)
                    atlas.Set(cellX + px, cellY + py, value);
            }
        }
        return true;
    }

private:
    FT_Face m_face;
    const Options& m_options;
};

bool SelectSize(FT_Face face, const Options& options)
{
    if (!options.mono)
        return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.cell)) == 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if ((face->available_sizes[i].y_ppem + 32) >> 6 == options.cell)
            return FT_Select_Size(face, i) == 0;
    return false;
}

// Known characters of the code page, so that a wrong table shows at build time.
bool CheckCodePage(Cp936& cp936)
{
    const struct {
        std::vector<unsigned char> bytes;
        uint32_t unicode;
    } known[] = {
        {{0xB0, 0xA1}, 0x554A}, {{0xD6, 0xD0}, 0x4E2D}, {{0xCE, 0xC4}, 0x6587},
        {{0x81, 0x40}, 0x4E02}, {{0xA1, 0xA3}, 0x3002}, {{'A'}, 'A'},
    };
    for (const auto& k : known)
        if (cp936.ToUnicode(k.bytes) != k.unicode)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: velumbra_atlas FONT[:FACE] mono|gray CELL OUT.bmp\n");
        return 2;
    }
    Cp936 cp936;
    if (!cp936.Ok() || !CheckCodePage(cp936)) {
        std::fprintf(stderr, "velumbra_atlas: iconv has no sound CP936 table\n");
        return 1;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, options.font.c_str(), options.face, &face) != 0) {
        std::fprintf(stderr, "velumbra_atlas: cannot open %s\n", options.font.c_str());
        return 1;
    }
    if (!SelectSize(face, options)) {
        std::fprintf(stderr, "velumbra_atlas: %s has no %d-pixel %s size\n", options.font.c_str(),
                     options.cell, options.mono ? "bitmap" : "outline");
        return 1;
    }

    Atlas atlas(options.cell, options.mono);
    GlyphRenderer renderer(face, options);
    int drawn = 0;
    int missing = 0;
    auto drawCode = [&](const std::vector<unsigned char>& bytes, int cellRow, int cellColumn) {
        const uint32_t unicode = cp936.ToUnicode(bytes);
        if (unicode == 0)
            return;
        if (renderer.Draw(atlas, unicode, bytes.size() == 1, cellColumn * options.cell,
                          cellRow * options.cell))
            ++drawn;
        else
            ++missing;
    };
    // Single bytes: the printable ASCII and 0x80 (the euro sign of the code page).
    for (int code = 0x20; code <= 0x80; ++code)
        if (code != 0x7F)
            drawCode({static_cast<unsigned char>(code)}, code / kCellsPerRow, code % kCellsPerRow);
    for (int lead = kLeadFirst; lead <= kLeadLast; ++lead)
        for (int trail = kTrailFirst; trail <= kTrailLast; ++trail)
            if (trail != 0x7F)
                drawCode({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)},
                         kFirstLeadRow + lead - kLeadFirst, trail - kTrailFirst);

    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!atlas.Write(options.out)) {
        std::fprintf(stderr, "velumbra_atlas: cannot write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("velumbra_atlas: %s: %d glyphs, %d characters without a glyph\n",
                options.out.c_str(), drawn, missing);
    return 0;
}
