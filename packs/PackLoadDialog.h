#pragma once
// Shows a pack download through the dialog service: the progress dialog (bar and "37 %") while
// the archive arrives, closing it abandons the download without an error; on success the
// dialog closes and success runs; on failure the dialog closes and failure runs with whether
// the disk was full. A built-in pack ("file/...") shows no dialog and succeeds after the
// success wait. The owner of failure shows the error dialog (ShowError).
#include <functional>
#include <string>

#include "packs/PackManager.h"

class DialogController;

class PackLoadDialog {
public:
    static PackLoadHandle LoadPackZip(DialogController& dialogs, PackManager& packManager, const std::string& idPack,
                                      const std::string& path, std::function<void()> success,
                                      std::function<void(PackLoadError)> notSuccess, const std::string& sha256 = {});
    // The error dialog of a failed download: "error_dialog_title" with the error's text
    // (PackLoadErrorKeys::Body: "disk_full", "pack_damaged" or "error_dialog_content").
    static void ShowError(DialogController& dialogs, PackLoadError error);
};
