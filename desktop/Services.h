#pragma once
// The desktop's platform services, plugged into the engine's interfaces at start: image
// decoding on libpng (four images at once), sound decoding on FFmpeg, sound output on an
// SDL device (or the recording backend when the run plays no sound), and HTTP on libcurl
// (the process-wide client's transport: installed before the client's first use).
// Installed before the game starts, removed before SDL shuts down. The engine owns what is
// installed (each service's setInstance).

namespace desktop {

struct ServiceChoice {
    bool playSound = false;  // false: the recording backend (headless runs, scripts' dumps)
};

/// Installs the desktop's services into the engine.
void installServices(const ServiceChoice& choice);
/// Puts the engine's defaults back (the sound device is closed here).
void removeServices();

}  // namespace desktop
