// Facades: each 256 x 256 cell is one bay (6 units) of one floor (7 units).
#include "FacadePainter.h"
#include "Noise.h"
#include "Textures.h"

namespace assetgen {

namespace {

// Cell side in pixels. The 2 x 2 facades are 512 x 512 and the single-floor strips are 512 x 256.
const int kCell = 256;
const Color kFrameWhite = Rgb(226, 222, 210);
const Color kWindowTint = Rgb(58, 74, 92);

// A lit window in some cells so the repeated facade does not look stamped.
bool CellLit(int cx, int cy, uint32_t seed) { return HashUnit(cx, cy, seed) < 0.35f; }

// Awning with stripes across [x0, x1), hanging from y0 to y1.
void PaintAwning(Image& img, int x0, int y0, int x1, int y1, const Color& a, const Color& b)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Stripes alternate every 16 pixels, counted from x0, so each awning starts with
            // colour b at its left edge.
            Color c = ((x - x0) / 16) % 2 ? a : b;
            // Darkens linearly from full brightness at y0 toward 0.65 at y1.
            float shade = 1.0f - 0.35f * static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
            img.Set(x, y, Scale(c, shade));
        }
    // Six scallop rows hang below y1, each 2 pixels narrower than the one above. Row k covers the
    // first 12 - 2k pixels of each 16-pixel stripe, so 12 at k = 0 and 2 at k = 5, in the stripe
    // colour at 0.6 shade.
    for (int x = x0; x < x1; ++x)  // scalloped lower edge
        for (int k = 0; k < 6; ++k)
            if (((x - x0) % 16) < 12 - k * 2) img.Set(x, y1 + k, Scale(((x - x0) / 16) % 2 ? a : b, 0.6f));
}

// Sign band with blocky letters, so a shop reads as a shop from the street.
void PaintSign(Image& img, int x0, int y0, int x1, int y1, const Color& board, const Color& ink, uint32_t seed)
{
    img.FillRect(x0, y0, x1, y1, board);
    // Letters fill the middle three fifths of the band. For example, the 36-pixel band 16..52
    // gives 21-pixel letters that start 7 pixels down.
    int h = y1 - y0, letterH = h * 3 / 5, top = y0 + (h - letterH) / 2;
    int x = x0 + 14;
    // Letters start 14 pixels in and continue until fewer than 24 pixels remain before x1. i only
    // indexes the hash, so the letter sequence depends on the seed alone.
    for (int i = 0; x + 14 < x1 - 10; ++i) {
        // Each letter is 10 pixels wide plus up to 8 more taken from the hash.
        int w = 10 + static_cast<int>(HashUnit(i, 0, seed) * 8.0f);
        // A word gap advances 12 pixels and draws nothing.
        if (HashUnit(i, 1, seed) < 0.15f) { x += 12; continue; }  // word gap
        img.FillRect(x, top, x + w, top + letterH, ink);
        // A 3-pixel bar in the board colour, a third of the way down and inset 3 pixels on each
        // side, cuts each block so it reads as a letter.
        img.FillRect(x + 3, top + letterH / 3, x + w - 3, top + letterH / 3 + 3, board);
        x += w + 5;
    }
}

// Shop window with a display: goods as coloured boxes on a shelf behind the glass.
void PaintShopWindow(Image& img, int x0, int y0, int x1, int y1, const Color& frame, uint32_t seed)
{
    img.FillRect(x0, y0, x1, y1, frame);
    // The glass is inset 6 pixels inside the frame and is always lit.
    PaintGlass(img, x0 + 6, y0 + 6, x1 - 6, y1 - 6, Rgb(70, 84, 96), true, seed);
    // The shelf runs across the glass 40 pixels above the frame bottom and is 5 pixels thick.
    int shelf = y1 - 40;
    img.FillRect(x0 + 6, shelf, x1 - 6, shelf + 5, Rgb(90, 70, 50));
    // Boxes are placed left to right with 6-pixel gaps while x is more than 30 pixels short of x1.
    // The last box can reach past that limit by its own width.
    for (int i = 0, x = x0 + 14; x < x1 - 30; ++i) {
        int w = 12 + static_cast<int>(HashUnit(i, 3, seed) * 18.0f);
        // Height is 14 pixels plus up to 30 more. Each box stands on the shelf top and grows
        // upward.
        int h = 14 + static_cast<int>(HashUnit(i, 4, seed) * 30.0f);
        Color c = Rgb(120 + static_cast<int>(HashUnit(i, 5, seed) * 130.0f),
                      60 + static_cast<int>(HashUnit(i, 6, seed) * 150.0f),
                      50 + static_cast<int>(HashUnit(i, 7, seed) * 160.0f));
        for (int y = shelf - h; y < shelf; ++y)
            for (int xx = x; xx < x + w; ++xx) img.Blend(xx, y, c, 0.7f);
        x += w + 6;
    }
}

// Door: panelled leaf with a glass top and a handle, set in a frame.
void PaintDoor(Image& img, int x0, int y0, int x1, int y1, const Color& leaf, uint32_t seed)
{
    // The frame reaches 6 pixels left, right and above the leaf but not below it, so the door
    // meets the bottom edge y1.
    img.FillRect(x0 - 6, y0 - 6, x1 + 6, y1, Rgb(70, 60, 50));
    img.FillRectNoisy(x0, y0, x1, y1, leaf, 0.05f, seed);
    int w = x1 - x0, h = y1 - y0;
    // The unlit glass spans the middle two thirds of the width, from 1/12 to 5/12 of the height.
    PaintGlass(img, x0 + w / 6, y0 + h / 12, x1 - w / 6, y0 + h * 5 / 12, Rgb(60, 70, 80), false, seed);
    // The two 4-pixel rails, at half height and 1/8 from the bottom, are darker lines suggesting
    // panels.
    img.FillRect(x0 + w / 6, y0 + h / 2, x1 - w / 6, y0 + h / 2 + 4, Scale(leaf, 0.7f));
    img.FillRect(x0 + w / 6, y1 - h / 8, x1 - w / 6, y1 - h / 8 + 4, Scale(leaf, 0.7f));
    // The handle is centred 1/7 of the width in from the right edge and 11/20 of the way down,
    // with radius 4.
    img.FillDisc(static_cast<float>(x1 - w / 7), static_cast<float>(y0 + h * 11 / 20), 4.0f, Rgb(210, 190, 120));
}

}  // namespace

// Brick covers the whole 2 x 2 image first. Each cell then gets a lintel, a framed window, a sill
// and a one-pixel shadow under the sill, in that order so that each piece overlaps the one before.
Image PaintBrickFacade(uint32_t seed, const Color& brick)
{
    Image img(2 * kCell, 2 * kCell);
    PaintBricks(img, 0, 0, img.Width(), img.Height(), brick, 24, 8, seed);
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 2; ++cx) {
            int x0 = cx * kCell, y0 = cy * kCell;
            img.FillRect(x0 + 66, y0 + 52, x0 + 190, y0 + 62, Scale(brick, 0.7f));     // lintel
            PaintWindow(img, x0 + 72, y0 + 62, x0 + 184, y0 + 206, kFrameWhite, 7, kWindowTint,
                        CellLit(cx, cy, seed), seed + cx + 2 * cy);
            img.FillRectNoisy(x0 + 64, y0 + 206, x0 + 192, y0 + 218, Rgb(196, 190, 176), 0.05f, seed);  // sill
            for (int x = x0 + 66; x < x0 + 190; ++x) img.Blend(x, y0 + 218, Rgb(0, 0, 0), 0.4f);
        }
    return img;
}

// Stucco covers the image first. Each floor then gets a glass ribbon from 64 to 196, mullions,
// optional blinds, bands above and below, and a spandrel joint. Vertical joints are drawn last,
// over everything.
Image PaintConcreteFacade(uint32_t seed)
{
    Image img(2 * kCell, 2 * kCell);
    PaintStucco(img, 0, 0, img.Width(), img.Height(), Rgb(184, 182, 176), 0.08f, seed);
    for (int cy = 0; cy < 2; ++cy) {
        int y0 = cy * kCell;
        // Ribbon window across the whole floor, mullions every 64 pixels.
        PaintGlass(img, 0, y0 + 64, img.Width(), y0 + 196, Rgb(52, 78, 84), false, seed + cy);
        // A 5-pixel mullion is drawn at the left edge of each 64-pixel pane. cx numbers the panes
        // 0..7.
        for (int x = 0; x < img.Width(); x += 64) {
            img.FillRect(x, y0 + 64, x + 5, y0 + 196, Rgb(92, 96, 98));
            int cx = x / 64;
            // Blinds hang from the top of the pane, 30 plus up to 60 pixels deep, starting just
            // right of the mullion.
            if (HashUnit(cx, cy, seed) < 0.3f)  // drawn blinds in some panes
                img.FillRect(x + 5, y0 + 64, x + 64, y0 + 64 + 30 + static_cast<int>(HashUnit(cx, cy, seed + 1) * 60.0f),
                             Rgb(205, 200, 186));
        }
        // These bands are drawn after the glass so they cover its top and bottom edges: 60..64
        // above the ribbon and 196..202 below it.
        img.FillRect(0, y0 + 60, img.Width(), y0 + 64, Rgb(120, 120, 116));
        img.FillRect(0, y0 + 196, img.Width(), y0 + 202, Rgb(150, 150, 146));
        for (int x = 0; x < img.Width(); ++x)  // panel joint in the spandrel
            img.Set(x, y0 + 8, Rgb(140, 138, 132));
    }
    // Joints fall at x = 0 and x = 256, one per cell.
    for (int y = 0; y < img.Height(); ++y)  // vertical panel joints between bays
        for (int x = 0; x < img.Width(); x += kCell) img.Set(x, y, Rgb(140, 138, 132));
    return img;
}

// Each floor has 8 panels, each 64 pixels wide, with a spandrel from 0 to 40 and glass from 40 to
// the cell bottom. The mullions go over all panels afterwards.
Image PaintGlassFacade(uint32_t seed, const Color& tint)
{
    Image img(2 * kCell, 2 * kCell);
    Color spandrel = Scale(tint, 0.55f);
    for (int cy = 0; cy < 2; ++cy)
        for (int px = 0; px < 8; ++px) {
            int x0 = px * 64, y0 = cy * kCell;
            // Panel brightness is 0.9 plus up to 0.2 from the hash. A panel is lit where a second
            // hash falls below 0.12.
            Color pane = Scale(tint, 0.9f + 0.2f * HashUnit(px, cy, seed));
            PaintGlass(img, x0, y0 + 40, x0 + 64, y0 + kCell, pane, HashUnit(px, cy, seed + 5) < 0.12f, seed + px);
            img.FillRectNoisy(x0, y0, x0 + 64, y0 + 40, spandrel, 0.04f, seed);
        }
    Color mullion = Rgb(150, 160, 168);
    // 4-pixel vertical mullions run down every panel edge. The horizontal ones at 0..4 and 38..42
    // mark the floor line and cover the seam between spandrel and glass at 40.
    for (int x = 0; x < img.Width(); x += 64) img.FillRect(x, 0, x + 4, img.Height(), mullion);
    for (int cy = 0; cy < 2; ++cy) {
        img.FillRect(0, cy * kCell, img.Width(), cy * kCell + 4, mullion);
        img.FillRect(0, cy * kCell + 38, img.Width(), cy * kCell + 42, mullion);
    }
    return img;
}

Image PaintPlasterFacade(uint32_t seed)
{
    Image img(2 * kCell, 2 * kCell);
    PaintStucco(img, 0, 0, img.Width(), img.Height(), Rgb(226, 208, 170), 0.1f, seed);
    Color shutter = Rgb(64, 112, 84);
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 2; ++cx) {
            int x0 = cx * kCell, y0 = cy * kCell;
            PaintWindow(img, x0 + 88, y0 + 60, x0 + 168, y0 + 200, kFrameWhite, 6, kWindowTint,
                        CellLit(cx, cy, seed), seed + cx);
            for (int side = 0; side < 2; ++side) {  // louvred shutters either side
                // The shutters are 36 pixels wide, at 50..86 and 170..206. That leaves a 2-pixel
                // gap on each side of the window at 88..168.
                int sx = side ? x0 + 170 : x0 + 50;
                for (int y = y0 + 60; y < y0 + 200; ++y)
                    for (int x = sx; x < sx + 36; ++x)
                        img.Set(x, y, Scale(shutter, (y % 8) < 2 ? 0.7f : 1.0f));
            }
            // The sill is 8 pixels wider than the frame on each side.
            img.FillRect(x0 + 80, y0 + 200, x0 + 176, y0 + 210, Rgb(200, 196, 186));
        }
    // The cornice lines sit at y = 2 and y = 258, one near the top of each floor.
    for (int x = 0; x < img.Width(); ++x)  // cornice line at each floor
        for (int cy = 0; cy < 2; ++cy) img.Set(x, cy * kCell + 2, Rgb(180, 164, 130));
    return img;
}

// One 512 x 256 floor strip. A full-width sign and an awning go over the left cell's shop window,
// and a door stands in the right cell.
Image PaintBrickShops(uint32_t seed, const Color& brick)
{
    Image img(2 * kCell, kCell);
    PaintBricks(img, 0, 0, img.Width(), img.Height(), brick, 24, 8, seed);
    PaintSign(img, 0, 16, img.Width(), 52, Rgb(38, 52, 70), Rgb(232, 220, 180), seed);
    PaintAwning(img, 8, 56, 248, 82, Rgb(170, 40, 36), Rgb(236, 230, 220));
    PaintShopWindow(img, 16, 90, 240, 240, Rgb(50, 46, 44), seed);
    // The door frame is drawn from 90 down to the image bottom at 256.
    PaintDoor(img, 318, 96, 434, 256, Rgb(112, 66, 40), seed);
    // The plinth covers the left cell below the shop window, from 240 to 256.
    img.FillRect(0, 240, 256, 256, Rgb(120, 116, 110));  // plinth under the window
    return img;
}

Image PaintOfficeLobby(uint32_t seed)
{
    Image img(2 * kCell, kCell);
    PaintStucco(img, 0, 0, img.Width(), img.Height(), Rgb(170, 168, 162), 0.06f, seed);
    // Lit glass fills everything from 70 to the bottom, with 6-pixel mullions every 64 pixels.
    PaintGlass(img, 0, 70, img.Width(), 256, Rgb(60, 80, 90), true, seed);
    for (int x = 0; x < img.Width(); x += 64) img.FillRect(x, 70, x + 6, 256, Rgb(70, 72, 76));
    img.FillRect(0, 36, img.Width(), 70, Rgb(60, 62, 66));  // canopy
    // A shadow row at 70 is drawn after the canopy so it darkens the canopy's lower edge onto the
    // glass.
    for (int x = 0; x < img.Width(); ++x) img.Blend(x, 70, Rgb(0, 0, 0), 0.5f);
    // The dark surround spans 192..320. The two glass leaves sit inside it, with a 4-pixel gap at
    // 254..258 forming the centre stile.
    img.FillRect(192, 120, 320, 256, Rgb(50, 52, 56));    // entrance doors
    PaintGlass(img, 198, 126, 254, 256, Rgb(80, 96, 104), true, seed + 1);
    PaintGlass(img, 258, 126, 314, 256, Rgb(80, 96, 104), true, seed + 2);
    return img;
}

Image PaintGlassLobby(uint32_t seed, const Color& tint)
{
    Image img(2 * kCell, kCell);
    PaintGlass(img, 0, 0, img.Width(), 256, Scale(tint, 0.8f), true, seed);
    // 10-pixel mullions fall every 128 pixels, and a 28-pixel head band runs along the top.
    for (int x = 0; x < img.Width(); x += 128) img.FillRect(x, 0, x + 10, 256, Rgb(90, 94, 100));
    img.FillRect(0, 0, img.Width(), 28, Rgb(90, 94, 100));
    // The door surround spans 200..312. The leaves at 206..254 and 258..306 leave a 4-pixel stile
    // between them.
    img.FillRect(200, 110, 312, 256, Rgb(80, 84, 90));
    PaintGlass(img, 206, 116, 254, 256, Rgb(120, 130, 136), true, seed + 3);
    PaintGlass(img, 258, 116, 306, 256, Rgb(120, 130, 136), true, seed + 4);
    return img;
}

Image PaintHouseDoor(uint32_t seed)
{
    Image img(2 * kCell, kCell);
    PaintStucco(img, 0, 0, img.Width(), img.Height(), Rgb(226, 208, 170), 0.1f, seed);
    PaintDoor(img, 80, 70, 176, 240, Rgb(120, 40, 36), seed);
    img.FillRect(60, 240, 196, 256, Rgb(150, 146, 140));  // doorstep
    // The window uses the same cell layout as PaintPlasterFacade, shifted into the right cell,
    // without shutters.
    PaintWindow(img, kCell + 88, 60, kCell + 168, 200, kFrameWhite, 6, kWindowTint, false, seed + 9);
    img.FillRect(kCell + 80, 200, kCell + 176, 210, Rgb(200, 196, 186));
    // The base band spans the full width from 236 to 256.
    img.FillRect(0, 236, img.Width(), 256, Rgb(140, 130, 118));  // base band
    // The doorstep is repainted after the base band so it shows in front of it.
    img.FillRect(60, 240, 196, 256, Rgb(150, 146, 140));
    return img;
}

Image PaintShopFront(uint32_t seed)
{
    Image img(2 * kCell, kCell);
    PaintStucco(img, 0, 0, img.Width(), img.Height(), Rgb(200, 196, 188), 0.05f, seed);
    PaintSign(img, 0, 10, img.Width(), 56, Rgb(196, 40, 40), Rgb(250, 240, 220), seed);
    PaintAwning(img, 0, 60, img.Width(), 88, Rgb(30, 90, 150), Rgb(232, 232, 232));
    // seed + 4 makes the goods differ from those drawn with the bare seed.
    PaintShopWindow(img, 10, 96, 300, 246, Rgb(40, 40, 44), seed + 4);
    PaintDoor(img, 340, 100, 450, 256, Rgb(60, 64, 70), seed);
    // This base strip runs under the shop window area only, from 0 to 320.
    img.FillRect(0, 246, 320, 256, Rgb(90, 88, 86));
    return img;
}

}  // namespace assetgen
