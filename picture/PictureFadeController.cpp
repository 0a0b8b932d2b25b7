/*
 * Gives each mode a cover image, steps the queued animations that draw on it, and turns the result
 * into PNG bytes and back. Clear puts the mode's cached artwork into one texture and copies that
 * into _pixels; later writes to this working copy reach the texture through UpdateTexture. Until
 * the first Clear there is no texture, so saving gives empty bytes and restoring is refused. Tick
 * and FinishAnimations both walk _pending with _ticking set, and AddAnim and HideImage leave that
 * list alone while the flag is up.
 */
#include "picture/PictureFadeController.h"

#include <algorithm>
#include <cstring>

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "model/GameSettings.h"

namespace {

constexpr const char* Tag = "PictureFadeController";

// Nearest-neighbour fit of an image to another size (covers of another size than the first).
std::vector<uint8_t> Fit(const engine::ImageRgba& image, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // The 64-bit product is taken before the division, so it neither overflows nor loses the
        // fraction. As y is below height, sy stays below image.Height: going from 1024 rows to
        // 512, row 511 reads row 1022.
        const int sy = static_cast<int>(static_cast<int64_t>(y) * image.Height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * image.Width / width);
            std::memcpy(&out[(static_cast<size_t>(y) * width + x) * 4],
                        &image.Pixels[(static_cast<size_t>(sy) * image.Width + sx) * 4], 4);
        }
    }
    return out;
}

} // namespace

PictureFadeController::PictureFadeController(engine::Image& overlay, const GameModeController& modes,
                                             CoverSource source)
    : _overlay(overlay), _modes(modes), _source(std::move(source)) {}

std::optional<engine::ImageRgba> PictureFadeController::LoadCoverArt(const GameSettings& settings, GameMode mode) {
    std::string name = "art/cover_" + std::string(GameModeController::Name(mode)) + ".png";
    // The loop runs to its end, so the last matching entry wins; an entry with an empty image
    // leaves the name as it was.
    for (const auto& entry : settings.modeSpritesBack)
        if (entry.mode == mode && !entry.image.empty()) name = entry.image;
    const std::string path = engine::Files::JoinPath(engine::Files::ResourcesDir(), name);
    std::string error;
    auto image = engine::LoadImageFile(path, &error);
    if (!image) engine::Log::Error(Tag, "cover art " + path + ": " + error);
    return image;
}

// Loads a mode's cover once and keeps it. The plain fallback is cached as well, so artwork that
// failed to load is not tried again. The returned reference stays good when other modes are added,
// since std::map does not move its elements.
const PictureFadeController::Cover& PictureFadeController::CoverFor(GameMode mode) {
    auto it = _covers.find(mode);
    if (it != _covers.end()) return it->second;
    std::optional<engine::ImageRgba> art;
    if (_source) art = _source(mode);
    // Fit and the copy in Clear index by Width and Height, so artwork whose byte count does not
    // match its size is treated as not loaded.
    if (art && (art->Width <= 0 || art->Height <= 0 ||
                art->Pixels.size() != static_cast<size_t>(art->Width) * art->Height * 4))
        art.reset();
    // Every mode shares the cover size of the first artwork loaded.
    int width = art ? art->Width : DefaultCoverSize, height = art ? art->Height : DefaultCoverSize;
    // Once the texture exists its size decides, because Clear copies later covers into that same
    // texture.
    if (_texture) {
        width = _texture->Width();
        height = _texture->Height();
    } else if (!_covers.empty()) {
        width = _covers.begin()->second.Width;
        height = _covers.begin()->second.Height;
    }
    Cover cover;
    cover.Width = width;
    cover.Height = height;
    if (!art) {
        engine::Log::Error(Tag, std::string("no cover art for ") + std::string(GameModeController::Name(mode)) +
                                    ", using a plain cover");
        cover.Pixels.resize(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < cover.Pixels.size(); i += 4) {
            cover.Pixels[i] = 0x4F;
            cover.Pixels[i + 1] = 0xC3;
            cover.Pixels[i + 2] = 0xC7;
            cover.Pixels[i + 3] = 0xFF;
        }
    } else if (art->Width != width || art->Height != height) {
        engine::Log::Write(Tag, std::string("cover art of ") + std::string(GameModeController::Name(mode)) +
                                    " fitted to the cover size");
        cover.Pixels = Fit(*art, width, height);
    } else {
        cover.Pixels = std::move(art->Pixels);
    }
    return _covers.emplace(mode, std::move(cover)).first->second;
}

void PictureFadeController::Clear() {
    const Cover& cover = CoverFor(_modes.CurrentMode());
    if (_firstTime || !_texture) {
        _texture = engine::Texture::Create(cover.Width, cover.Height);
        _overlay.SetSprite(engine::Sprite::Whole(_texture));
        _firstTime = false;
    }
    // The new artwork has to be in the texture before Setup below, which reads its pixels from
    // there. Setup also leaves no row marked as changed, so the whole texture is marked for upload
    // here.
    std::memcpy(_texture->Pixels(), cover.Pixels.data(), std::min(cover.Pixels.size(), _texture->PixelVector().size()));
    _texture->MarkDirty();
    _pixels.Setup(_texture);
}

std::string PictureFadeController::GetTextureState() {
    if (!_texture) return {};
    FinishAnimations();
    return EncodeState(Snapshot());
}

// Working-copy rows not yet uploaded are brought into the texture first. The result owns its
// pixels, so later drawing does not alter it while EncodeState, which uses no member, works on it.
engine::ImageRgba PictureFadeController::Snapshot() {
    engine::ImageRgba image;
    if (!_texture) return image;
    _pixels.UpdateTexture();
    image.Width = _texture->Width();
    image.Height = _texture->Height();
    image.Pixels = _texture->PixelVector();
    return image;
}

std::string PictureFadeController::EncodeState(const engine::ImageRgba& cover) {
    // Fastest zlib level and one filter: a 1 MiB cover encodes in a few milliseconds.
    return engine::EncodePng(cover, StateCompressionLevel, engine::PngFilter::Sub);
}

bool PictureFadeController::SetTextureState(std::string_view bytes) {
    if (bytes.empty() || !_texture) return false;
    const auto size = engine::ReadPngSize(bytes);
    if (!size) {
        engine::Log::Error(Tag, "saved cover state is not a PNG; starting with a fresh cover");
        return false;
    }
    if (size->first != _texture->Width() || size->second != _texture->Height()) {
        engine::Log::Error(Tag, "saved cover state is " + std::to_string(size->first) + "x" +
                                    std::to_string(size->second) + ", the cover is " +
                                    std::to_string(_texture->Width()) + "x" + std::to_string(_texture->Height()) +
                                    "; starting with a fresh cover");
        return false;
    }
    std::string error;
    auto image = engine::DecodePng(bytes, &error);
    // The header check above proves only the declared size; the pixel data can still be damaged,
    // and nothing has been written to the cover up to here.
    if (!image || image->Width != _texture->Width() || image->Height != _texture->Height() ||
        image->Pixels.size() != _texture->PixelVector().size()) {
        engine::Log::Error(Tag, "saved cover state does not decode (" + error + "); starting with a fresh cover");
        return false;
    }
    // The working copy takes the pixels (and recounts the open ones); the upload puts them
    // into the texture.
    _pixels.SetPixelsTopDown(image->Pixels);
    _pixels.UpdateTexture();
    return true;
}

void PictureFadeController::AddAnim(std::unique_ptr<IDrawAnim> anim) {
    if (!anim) return;
    // An animation may add another from inside its own Update. Holding it in _incoming keeps the
    // running walk's list and indices unchanged.
    if (_ticking) _incoming.push_back(std::move(anim));
    else _pending.push_back(std::move(anim));
}

void PictureFadeController::HideImage() {
    if (_ticking) {
        // Dropped once the running walk is over (the animation running now is still on the stack).
        _dropRequested = true;
        // Animations added later in the same walk are dropped too, because the walk clears
        // _incoming again when it sees the request.
        _incoming.clear();
        return;
    }
    _pending.clear();
    _incoming.clear();
}

void PictureFadeController::FinishAnimations() {
    // A call from inside an animation's Update returns here, so a walk never starts within
    // another.
    if (_ticking) return;
    // Each animation gets up to 10000 steps of one second; one still incomplete after that is
    // discarded with the rest of its round. If A adds B and B adds C, they run in rounds 0, 1 and
    // 2. Whatever the eighth round adds stays pending for Tick.
    constexpr int MaxSteps = 10000;
    // Animations may add others when they end; finish those too, a bounded number of rounds.
    for (int round = 0; round < 8 && !_pending.empty(); ++round) {
        _ticking = true;
        for (size_t i = 0; i < _pending.size() && !_dropRequested; ++i)
            for (int step = 0; step < MaxSteps && !_pending[i]->IsComplete() && !_dropRequested; ++step)
                _pending[i]->Update(1.0f);
        _ticking = false;
        _pending.clear();
        if (_dropRequested) {
            _dropRequested = false;
            _incoming.clear();
        }
        for (auto& a : _incoming) _pending.push_back(std::move(a));
        _incoming.clear();
    }
    _pixels.UpdateTexture();
}

void PictureFadeController::Tick(float dt) {
    if (_pending.empty()) return;
    _ticking = true;
    // Going backwards lets a finished animation be erased without skipping one. With A, B, C
    // pending, erasing B moves C to index 1, already visited, and the walk goes on to A at index
    // 0.
    for (size_t i = _pending.size(); i-- > 0;) {
        if (_dropRequested) break;
        _pending[i]->Update(dt);
        // The Update just run may itself have called HideImage; the whole list is then cleared
        // below, so no single erase is needed.
        if (_dropRequested) break;
        if (_pending[i]->IsComplete()) _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    _ticking = false;
    if (_dropRequested) {
        _dropRequested = false;
        _pending.clear();
        _incoming.clear();
    }
    // Animations added during this walk get their first Update on the next Tick.
    for (auto& a : _incoming) _pending.push_back(std::move(a));
    _incoming.clear();
    _pixels.UpdateTexture();
}

void PictureFadeController::Update(const engine::FrameTime& time) { Tick(static_cast<float>(time.GameDelta)); }
