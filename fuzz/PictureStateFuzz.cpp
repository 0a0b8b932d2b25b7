// Feeds arbitrary bytes to the cover restore (the picture state of a level in progress,
// read back from a file). Each input is tried as given and with every chunk CRC corrected,
// so that mutations reach the decoder. A refused state must leave the cover as it was; a
// taken one must give the same pixels and open count when saved and restored again.
#include "FuzzSupport.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Node.h"
#include "gameplay/GameModeController.h"
#include "picture/PictureFadeController.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int CoverWidth = 24, CoverHeight = 16;

uint32_t Crc32(const unsigned char* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string WithFixedCrcs(std::string_view bytes) {
    std::string out(bytes);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    size_t pos = 8;
    while (pos + 12 <= out.size()) {
        const uint32_t length = (uint32_t(p[pos]) << 24) | (uint32_t(p[pos + 1]) << 16) |
                                (uint32_t(p[pos + 2]) << 8) | uint32_t(p[pos + 3]);
        if (length > out.size() - pos - 12) break;
        const uint32_t crc = Crc32(p + pos + 4, length + 4);
        for (int i = 0; i < 4; ++i) p[pos + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        pos += 12 + length;
    }
    return out;
}

struct Cover {
    engine::Node node{"Cover"};
    engine::Image& image = node.AddComponent<engine::Image>();
    GameModeController modes;
    PictureFadeController fade{image, modes, [](GameModeController::GameMode) -> std::optional<engine::ImageRgba> {
                                   engine::ImageRgba art;
                                   art.Width = CoverWidth;
                                   art.Height = CoverHeight;
                                   art.Pixels.assign(static_cast<size_t>(CoverWidth) * CoverHeight * 4, 200);
                                   return art;
                               }};
    Cover() { modes.SetMode(GameModeController::GameMode::Clicks); }
};

void Check(Cover& cover, std::string_view bytes) {
    cover.fade.Clear();
    const std::vector<uint8_t> fresh = cover.fade.Pixels().Pixels();
    if (!cover.fade.SetTextureState(bytes)) {
        if (cover.fade.Pixels().Pixels() != fresh) std::abort(); // refused: the cover is untouched
        return;
    }
    const std::vector<uint8_t> taken = cover.fade.Pixels().Pixels();
    const int open = cover.fade.Pixels().OpenCount();
    const std::string saved = cover.fade.GetTextureState();
    cover.fade.Clear();
    if (!cover.fade.SetTextureState(saved)) std::abort();
    if (cover.fade.Pixels().Pixels() != taken || cover.fade.Pixels().OpenCount() != open) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static Cover cover;
    const std::string_view bytes = fuzz::Text(data, size);
    Check(cover, bytes);
    const std::string fixed = WithFixedCrcs(bytes);
    if (fixed != bytes) Check(cover, fixed);
    return 0;
}
