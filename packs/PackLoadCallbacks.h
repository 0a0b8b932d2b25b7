#pragma once
// How a pack download reports to whoever shows it: the progress dialog opens on OnStarted,
// follows OnProgress once per frame, and closes on OnSuccess or OnFailure. Every callback runs
// on the main thread; any may be empty.
#include <cmath>
#include <functional>
#include <string>

enum class PackLoadError {
    Network,    // no network, an HTTP error status, a time-out, a transfer cut short
    DiskFull,   // the archive or the unpacked files could not be written
    BadArchive, // the archive is damaged, unsafe, too large or lacks a usable levels file
    BadPack,    // the pack id or its address cannot be used (not a plain name, not http/https)
};

// One progress step: the bar's fraction (0..1) and the label, the whole percentage followed
// by a space and a percent sign ("37 %"; truncated, so 99.9 percent reads "99 %").
struct PackLoadProgress {
    float Fraction = 0;
    std::string Text;

    static PackLoadProgress From(float fraction) {
        if (!(fraction > 0)) fraction = 0; // NaN too
        if (fraction > 1) fraction = 1;
        // A little slack so that 0.29f (28.9999...) still reads 29.
        const int percent = static_cast<int>(std::floor(static_cast<double>(fraction) * 100.0 + 1e-4));
        return {fraction, std::to_string(percent) + " %"};
    }
};

struct PackLoadCallbacks {
    // A download begins (not for built-in packs, which show no dialog).
    std::function<void()> OnStarted;
    std::function<void(const PackLoadProgress&)> OnProgress;
    // The pack is in place; runs after the success wait (the dialog's two seconds).
    std::function<void()> OnSuccess;
    std::function<void(PackLoadError)> OnFailure;
};

// The error dialog's localization keys.
struct PackLoadErrorKeys {
    static constexpr const char* Title = "error_dialog_title";
    static constexpr const char* DiskFull = "disk_full";
    static constexpr const char* Content = "error_dialog_content";
    // A refused archive (damaged, unsafe, breaking the pack rules, or not the catalogue's
    // checksum): nothing was installed or charged.
    static constexpr const char* Damaged = "pack_damaged";
    static bool IsDiskFull(PackLoadError error) { return error == PackLoadError::DiskFull; }
    static const char* Body(PackLoadError error) {
        return IsDiskFull(error) ? DiskFull : error == PackLoadError::BadArchive ? Damaged : Content;
    }
};
