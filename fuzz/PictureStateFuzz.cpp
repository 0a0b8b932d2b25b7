// Feeds arbitrary bytes to the cover restore (the picture state of a level in progress,
// read back from a file). Each input is tried as given and with every chunk CRC corrected,
// so that mutations reach the decoder. A refused state must leave the cover as it was; a
// taken one must give the same pixels and open count when saved and restored again.
#include "FuzzSupport.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Node.h"
#include "model/GameModeController.h"
#include "picture/PictureFadeController.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int CoverWidth = 24, CoverHeight = 16;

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
    const std::string fixed = fuzz::WithFixedCrcs(bytes);
    if (fixed != bytes) Check(cover, fixed);
    return 0;
}
