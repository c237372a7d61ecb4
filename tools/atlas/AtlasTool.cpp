// Renders one GBK glyph atlas in the module's atlas form: a BMP of 1 or 4 bits a pixel, rows
// bottom-up and unpadded, one square cell a code, 191 cells a row of cells; the single-byte
// codes fill the first two rows of cells, each lead byte 0x81-0xFE one row from the fourth on
// (one cell a trail byte 0x40-0xFE). GBK codes become Unicode through iconv's code page 936.
//
//   velumbra_atlas FONT[:FACE] mono|gray CELL OUT.bmp [HALF-FONT[:FACE]]
//
// mono: a bitmap font's strike of CELL pixels, ink as 1. gray: an outline font rendered at
// CELL pixels, antialiased, its coverage as 0-15. HALF-FONT, in the same mode and size, gives
// the single-byte codes that it has glyphs for (a monospaced strike half a cell wide); FONT
// gives the rest. No single-byte glyph inks past the left half of its cell.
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
    std::string halfFont;   // empty: FONT gives every glyph
    int halfFace = 0;
};

// "FILE" or "FILE:FACE".
void SplitFace(std::string* font, int* face)
{
    const size_t colon = font->rfind(':');
    if (colon != std::string::npos && colon + 1 < font->size() &&
        font->find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        *face = std::atoi(font->c_str() + colon + 1);
        font->resize(colon);
    }
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    if (argc != 5 && argc != 6)
        return false;
    options->font = argv[1];
    SplitFace(&options->font, &options->face);
    if (argc == 6) {
        options->halfFont = argv[5];
        SplitFace(&options->halfFont, &options->halfFace);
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

// A glyph's ink, trimmed to the pixels that carry any: values 0-1 or 0-15 row after row, with
// the pen-relative column of its left edge and the rows it rises above the baseline.
struct Ink {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<unsigned char> values;

    int At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

class GlyphRenderer {
public:
    // Half-width codes come from halfFace where it has them (a strike whose advance is the
    // half cell), else from face.
    GlyphRenderer(FT_Face face, FT_Face halfFace, const Options& options)
        : m_face(face), m_halfFace(halfFace), m_options(options)
    {
    }

    // Draws the code point's glyph into the cell whose top left is (cellX, cellY). A half-width
    // glyph stays inside the cell's left half: one wider than that is narrowed to fit. False
    // when the font has no glyph for it.
    bool Draw(Atlas& atlas, uint32_t codePoint, bool halfWidth, int cellX, int cellY)
    {
        const int cell = m_options.cell;
        const int room = halfWidth ? cell / 2 : cell;
        Ink ink;
        if (!Load(codePoint, halfWidth, &ink))
            return false;

        // A glyph that fits is moved inside the cell. A glyph of a strike made for the room
        // keeps its own place in it; any other half-width glyph is centred in its half cell.
        const int baseline = Baseline();
        int x0 = ink.left + (cell - ink.advance) / 2;
        if (halfWidth)
            x0 = ink.advance == room ? ink.left : (room - ink.width) / 2;
        int y0 = baseline - ink.top;
        x0 = ink.width <= room ? std::clamp(x0, 0, room - ink.width) : 0;
        y0 = ink.height <= cell ? std::clamp(y0, 0, cell - ink.height) : 0;
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const int px = x0 + x;
                const int py = y0 + y;
                if (px < 0 || py < 0 || px >= room || py >= cell)
                    continue;
                if (const int value = ink.At(x, y))
                    atlas.Set(cellX + px, cellY + py, value);
            }
        return true;
    }

    // The row below the baseline, shared by every glyph of the atlas: as low as the Latin
    // descenders let it lie, so that none of them is pushed up out of line, but not so low that
    // a capital leaves the cell.
    int Baseline()
    {
        if (m_baseline >= 0)
            return m_baseline;
        const int cell = m_options.cell;
        int descent = 0;
        for (char c : std::string("gjpqy")) {
            Ink ink;
            if (Load(static_cast<unsigned char>(c), true, &ink))
                descent = std::max(descent, ink.height - ink.top);
        }
        Ink capital;
        const int ascent = Load('H', true, &capital) ? capital.top : 0;
        m_baseline = std::clamp(cell - descent, std::min(ascent, cell), cell);
        return m_baseline;
    }

private:
    // The glyph as it goes into its cell: a half-width one from the half-width face where that
    // has it, narrowed to the half cell when it is wider.
    bool Load(uint32_t codePoint, bool halfWidth, Ink* ink)
    {
        const int room = halfWidth ? m_options.cell / 2 : m_options.cell;
        FT_Face face = m_face;
        if (halfWidth && m_halfFace && FT_Get_Char_Index(m_halfFace, codePoint) != 0)
            face = m_halfFace;
        if (!Render(face, codePoint, 1.0, ink))
            return false;
        if (halfWidth && ink->width > room && FT_IS_SCALABLE(face)) {
            // An outline is narrowed before it is rendered, so that it keeps its strokes.
            Ink narrowed;
            if (Render(face, codePoint, static_cast<double>(room) / ink->width, &narrowed))
                *ink = narrowed;
        }
        if (halfWidth && ink->width > room)
            *ink = Squeeze(*ink, room);
        return true;
    }

    // The glyph's ink at a horizontal scale (applied to outlines only).
    bool Render(FT_Face face, uint32_t codePoint, double xScale, Ink* ink)
    {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0)
            return false;
        FT_Matrix matrix = {static_cast<FT_Fixed>(xScale * 0x10000), 0, 0, 0x10000};
        FT_Set_Transform(face, xScale != 1.0 ? &matrix : nullptr, nullptr);
        const FT_Int32 flags = FT_LOAD_RENDER | (m_options.mono ? FT_LOAD_TARGET_MONO : 0);
        const bool loaded = FT_Load_Glyph(face, index, flags) == 0;
        FT_Set_Transform(face, nullptr, nullptr);
        if (!loaded)
            return false;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int width = static_cast<int>(bitmap.width);
        const int rows = static_cast<int>(bitmap.rows);
        std::vector<unsigned char> values(static_cast<size_t>(width) * rows, 0);
        int left = width, right = -1, top = rows, bottom = -1;
        for (int y = 0; y < rows; ++y) {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < width; ++x) {
                int value = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    value = (line[x / 8] >> (7 - x % 8)) & 1 ? (m_options.mono ? 1 : 15) : 0;
                else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    value = m_options.mono ? (line[x] >= 128) : (line[x] * 15 + 127) / 255;
                if (!value)
                    continue;
                values[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(value);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        *ink = Ink();
        ink->advance = static_cast<int>(slot->advance.x >> 6);
        if (right < 0)
            return true;   // a blank glyph (the space)
        ink->width = right - left + 1;
        ink->height = bottom - top + 1;
        ink->left = slot->bitmap_left + left;
        ink->top = slot->bitmap_top - top;
        ink->values.resize(static_cast<size_t>(ink->width) * ink->height);
        for (int y = 0; y < ink->height; ++y)
            for (int x = 0; x < ink->width; ++x)
                ink->values[static_cast<size_t>(y) * ink->width + x] =
                    values[static_cast<size_t>(top + y) * width + left + x];
        return true;
    }

    // A bitmap glyph narrowed to `width` columns: the columns that fall together keep the
    // strongest ink of any of them, so that no stroke is lost.
    static Ink Squeeze(const Ink& ink, int width)
    {
        Ink out = ink;
        out.width = width;
        out.values.assign(static_cast<size_t>(width) * ink.height, 0);
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) {
                unsigned char& target =
                    out.values[static_cast<size_t>(y) * width + x * width / ink.width];
                target = std::max(target, static_cast<unsigned char>(ink.At(x, y)));
            }
        return out;
    }

    FT_Face m_face;
    FT_Face m_halfFace;
    const Options& m_options;
    int m_baseline = -1;   // chosen at the first glyph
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
        std::fprintf(stderr,
                     "usage: velumbra_atlas FONT[:FACE] mono|gray CELL OUT.bmp [HALF-FONT[:FACE]]\n");
        return 2;
    }
    Cp936 cp936;
    if (!cp936.Ok() || !CheckCodePage(cp936)) {
        std::fprintf(stderr, "velumbra_atlas: iconv has no sound CP936 table\n");
        return 1;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "velumbra_atlas: no FreeType\n");
        return 1;
    }
    auto openFace = [&](const std::string& file, int index, FT_Face* face) {
        if (FT_New_Face(library, file.c_str(), index, face) != 0) {
            std::fprintf(stderr, "velumbra_atlas: cannot open %s\n", file.c_str());
            return false;
        }
        if (!SelectSize(*face, options)) {
            std::fprintf(stderr, "velumbra_atlas: %s has no %d-pixel %s size\n", file.c_str(),
                         options.cell, options.mono ? "bitmap" : "outline");
            return false;
        }
        return true;
    };
    FT_Face face = nullptr;
    FT_Face halfFace = nullptr;
    if (!openFace(options.font, options.face, &face) ||
        (!options.halfFont.empty() && !openFace(options.halfFont, options.halfFace, &halfFace)))
        return 1;

    Atlas atlas(options.cell, options.mono);
    GlyphRenderer renderer(face, halfFace, options);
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

    if (halfFace)
        FT_Done_Face(halfFace);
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
