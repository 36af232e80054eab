// The SDL2 window: the presented frame scaled to the window, paced by the minimum retrace count.
#ifdef VK_WITH_SDL
#include <SDL.h>

#include <cstdlib>

#include "Platform/Host/Host.h"
#include "Platform/Os/Os.h"
#include "Platform/Rw/RwDisplay.h"
#include "Platform/Rw/RwDisplayLocal.h"

namespace {

constexpr double kRetraceSeconds = 1.0 / 60.0;

struct Window {
  bool tried = false;
  bool videoUp = false;  // SDL's video subsystem was started
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  RwInt32 width = 0, height = 0;
  Uint64 lastPresent = 0;
  bool resetPressed = false;
};
Window gWin;
RwHostWindowEventHook gEventHook = nullptr;

// With only an X display named, SDL would try Wayland first, whose library complains on stderr.
void VideoDriverChoose() {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return;
  if (std::getenv("DISPLAY") != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// Opened once, on the first present; a headless run never starts SDL. A window that cannot open
// says so once and leaves the run headless, with the headless defaults.
bool Open(RwInt32 width, RwInt32 height) {
  if (gWin.tried) return gWin.renderer != nullptr;
  gWin.tried = true;
  if (HostOptionsGet().headless) return false;
  VideoDriverChoose();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    HostWindowFallback(SDL_GetError());
    return false;
  }
  gWin.videoUp = true;
  gWin.window = SDL_CreateWindow("vkgame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                 SDL_WINDOW_RESIZABLE);
  gWin.renderer = gWin.window ? SDL_CreateRenderer(gWin.window, -1, 0) : nullptr;
  if (gWin.renderer == nullptr) {
    HostWindowFallback(SDL_GetError());
    RwDisplayWindowClose();
    gWin.tried = true;
  }
  return gWin.renderer != nullptr;
}

bool Texture(RwInt32 width, RwInt32 height) {
  if (gWin.texture != nullptr && gWin.width == width && gWin.height == height) return true;
  if (gWin.texture != nullptr) SDL_DestroyTexture(gWin.texture);
  gWin.texture =
      SDL_CreateTexture(gWin.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  gWin.width = width;
  gWin.height = height;
  return gWin.texture != nullptr;
}

void OnEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    OSHostResetButtonSet(1);
    gWin.resetPressed = true;
  } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_ESCAPE) {
    OSHostResetButtonSet(e.type == SDL_KEYDOWN ? 1 : 0);
  }
}

// Closing the window presses the reset button for one frame, as the console's button would.
void Pump() {
  if (gWin.resetPressed) {
    OSHostResetButtonSet(0);
    gWin.resetPressed = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    OnEvent(e);
    if (gEventHook != nullptr) gEventHook(&e);
  }
}

void Pace(RwUInt32 retraceCount) {
  Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 wanted = Uint64(double(frequency) * kRetraceSeconds * double(retraceCount));
  Uint64 now = SDL_GetPerformanceCounter();
  if (gWin.lastPresent != 0 && now - gWin.lastPresent < wanted) {
    SDL_Delay(Uint32((wanted - (now - gWin.lastPresent)) * 1000 / frequency));
  }
  gWin.lastPresent = SDL_GetPerformanceCounter();
}

}  // namespace

bool RwDisplayWindowPresent(const RwUInt8* rgba, RwInt32 width, RwInt32 height, RwUInt32 retraceCount) {
  if (!Open(width, height) || !Texture(width, height)) return false;
  SDL_UpdateTexture(gWin.texture, nullptr, rgba, width * 4);
  SDL_RenderClear(gWin.renderer);
  SDL_RenderCopy(gWin.renderer, gWin.texture, nullptr, nullptr);
  Pace(retraceCount);
  SDL_RenderPresent(gWin.renderer);
  Pump();
  return true;
}

void RwHostWindowEventHookSet(RwHostWindowEventHook hook) {
  gEventHook = hook;
}

void RwDisplayWindowClose() {
  if (gWin.texture != nullptr) SDL_DestroyTexture(gWin.texture);
  if (gWin.renderer != nullptr) SDL_DestroyRenderer(gWin.renderer);
  if (gWin.window != nullptr) SDL_DestroyWindow(gWin.window);
  if (gWin.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  gWin = Window{};
}
#endif
