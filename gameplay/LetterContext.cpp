/*
 * Makes the colours and the shared art that letter tiles are drawn with. FromPalette turns
 * numbered palette entries into tile roles and lightens those that carry a dark letter. The two
 * getters build their art on the first call and keep it in the context, so tiles that share a
 * context share the textures too. The erase icon is drawn pixel by pixel on the CPU, and only when
 * no BackIcon sprite is set.
 */
#include "gameplay/LetterContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Projects p onto the line; the clamp below makes points beyond an end measure to that end. a
    // and b must differ, because the squared length is the divisor.
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A white "erase to the left" key: an arrow-shaped plate with a cross cut out, 4x4 samples
// per pixel for smooth edges.
std::shared_ptr<engine::Texture> DrawBackIcon(int size) {
    auto tex = engine::Texture::Create(size, size);
    // The shape is designed on a 128-unit square and scaled by s: at size 64 the tip lies at x =
    // 5.
    const float s = static_cast<float>(size) / 128.f;
    const float tipX = 10 * s, leftX = 44 * s, rightX = 118 * s, top = 28 * s, bottom = 100 * s, midY = 64 * s;
    const float cx = 82 * s, cy = midY, arm = 17 * s, half = 6 * s, corner = 10 * s;
    auto inside = [&](float x, float y) {
        if (x > rightX || y < top || y > bottom || x < tipX) return false;
        // Rounded right-hand corners.
        if (x > rightX - corner && (y < top + corner || y > bottom - corner)) {
            const float ccy = y < top + corner ? top + corner : bottom - corner;
            if (std::hypot(x - (rightX - corner), y - ccy) > corner) return false;
        }
        // The arrow's slanted edges from the tip.
        if (x < leftX) {
            // The allowed half-height grows from 0 at the tip to 36 units at leftX; at x = 27,
            // halfway, it is 18.
            const float reach = (x - tipX) / (leftX - tipX) * (midY - top);
            if (std::fabs(y - midY) > reach) return false;
        }
        // The cross is cut out.
        const bool inCross = std::fabs(x - cx) <= arm + half && std::fabs(y - cy) <= arm + half &&
                             (SegmentDistance(x, y, cx - arm, cy - arm, cx + arm, cy + arm) < half ||
                              SegmentDistance(x, y, cx - arm, cy + arm, cx + arm, cy - arm) < half);
        return !inCross;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * size + x) * 4;
            // The colour stays white even where alpha is 0, so blending neighbouring pixels
            // changes only the alpha.
            p[0] = p[1] = p[2] = 255;
            // 0 to 16 hits map to 0 to 255; 8 hits give 127.
            p[3] = static_cast<uint8_t>(hits * 255 / 16);
        }
    tex->MarkDirty();
    return tex;
}

} // namespace

LetterTileColors LetterTileColors::FromPalette(const std::function<engine::Color(int number)>& itemColor) {
    LetterTileColors c;
    // Without a palette function the defaults from the header stay.
    if (!itemColor) return c;
    c.ActivityColor = itemColor(12);
    c.NoActivityColors = itemColor(13);
    c.BlockFrameColor = itemColor(15);
    c.BlockActivityColor = Tint(c.BlockFrameColor);
    c.SuccessActivityColor = Tint(itemColor(7));
    c.FalseVictoryColor = Tint(itemColor(11));
    c.BackgroundColor = itemColor(1);
    c.CharsColor = itemColor(4);
    c.LetterColor = itemColor(9);
    c.NotLetterColor = itemColor(10);
    c.IconColor = itemColor(4);
    // Only the hue comes from the palette; the shadow's strength is fixed.
    c.ShadowColor = itemColor(14).WithAlpha(0.20f);
    return c;
}

const std::shared_ptr<engine::Texture>& LetterContext::RoundTexture() {
    if (!_round) _round = engine::Texture::RoundedRect(96, 30);
    return _round;
}

const engine::Sprite& LetterContext::BackIconSprite() {
    // BackIcon is tested on each call, so one set later replaces the drawn arrow.
    if (BackIcon.Valid()) return BackIcon;
    if (!_drawnBack.Valid()) _drawnBack = engine::Sprite::Whole(DrawBackIcon(128));
    return _drawnBack;
}
