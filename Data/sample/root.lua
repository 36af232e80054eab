-- The root member's script. The chunk runs while member 0001 loads, after the members it references
-- (the bundle, the three maps, the two events, the camera and the card) have loaded. Identifiers
-- are written in decimal: 0x0100 is 256.
t0001 = { 1, "root" }

-- Members the scripts name.
CAMERA = 32        -- 0020, the screen camera (in the package)
CARD = 33          -- 0021, the card file
LOAD_EVENT = 18    -- 0012, fired as each member loads
PACKAGE = 256      -- 0100, the menu, the movie and the match
PACKAGE_QTY = 63   -- load events while it loads: the package and its 62 members (the full bar)
TEXT_TRAIL = 263   -- 0107
TEXT_SCORE = 264   -- 0108
TEXT_CLOCK = 265   -- 0109
TEXT_NOTE = 266    -- 010a, "GOAL!" or "Full time"
DICT = 260         -- 0104
MENU = 278         -- 0116
MOVIE = 288        -- 0120

VkgShellScreenColorSet(0, 0, 0, 255)
VkgAudioEngineInit()  -- the movie's sound, the whistle, the strike and the song all go through it

-- The shell's progress display: a backdrop, the bar's frame and the bar, drawn by the shell's own
-- screen refresh with the blending bundle. load.lua grows the bar as the package loads.
VkgShellProgressRenderStateSet(2)
VkgShellProgressBgMapSet(3)
VkgShellProgressBarBgMapSet(4)
VkgShellProgressBarMapSet(5)
barX, barY, barFull, barH = VkgShellProgressBarRectGet()
VkgShellProgressBarRectSet(barX, barY, 0, barH)
VkgShellProgressEnable()
loaded = 0

-- The script engine opens no Lua libraries: arithmetic beyond the operators goes through the
-- engine's own globals (VkgNumSqrt, VkgTrigSinDeg, ...).

-- Pad 1's actions: the controls the menu and the match read. The keyboard joins pad 1 in a window
-- (arrows the stick, A the "a" button, Return START).
pad = VkgInputDevIdGet("pad", 0)
local function action(name, control, other)
  local a = VkgInputActionCreate(name)
  VkgInputActionDevCtrlAdd(a, pad, VkgInputDevCtrlIdGet(pad, control))
  if other then VkgInputActionDevCtrlAdd(a, pad, VkgInputDevCtrlIdGet(pad, other)) end
  return a
end
START = action("start", "start")
NEXT = action("next", "dpad_d", "stick_l_d")
PREV = action("prev", "dpad_u", "stick_l_u")
ENTER = action("enter", "a", "start")
LEFT = action("left", "stick_l_l", "dpad_l")
RIGHT = action("right", "stick_l_r", "dpad_r")
UP = action("up", "stick_l_u", "dpad_u")
DOWN = action("down", "stick_l_d", "dpad_d")
STRIKE = action("strike", "a")
VkgInputActionRepeatHzSet(NEXT, 4)
VkgInputActionRepeatHzSet(PREV, 4)
VkgUiActionSet(0, NEXT, PREV, ENTER)

state = "load"
trail = true       -- the setting until the card says otherwise
