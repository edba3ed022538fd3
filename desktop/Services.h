#pragma once
// The desktop's platform services, plugged into the engine's interfaces at start: the
// frame clock (SDL's counter), the device language (the POSIX locale variables), image
// decoding on libpng (four images at once), sound decoding on FFmpeg, sound output on an
// SDL device (or the recording backend when the run plays no sound), and HTTP on libcurl
// (the process-wide client's transport: installed before the client's first use).
// Resources are the folder reader's (FileUtils::setResourceRoot); the message box is
// SDL's, set by the runner on its window. Installed before the game starts, removed before
// SDL shuts down. The engine owns what is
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
