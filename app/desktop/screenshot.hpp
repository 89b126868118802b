// The window's pixels saved as a PNG, for F12, timed runs and tests.
#pragma once

#include <SDL.h>

#include <string>

namespace desktop {

// Reads the frame drawn so far (call it before SDL_RenderPresent: afterwards the pixels are not
// defined) and writes it to `path`. False, with the reason on stderr, when it could not.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path);

}  // namespace desktop
