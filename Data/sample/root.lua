-- The root member's script. The chunk runs while member 0001 loads, after the members it references
-- (the bundle, the three maps and the two events) have loaded.
t0001 = { 1, "root" }

VkgShellScreenColorSet(0, 0, 0, 255)

-- The shell's progress display: a backdrop, the bar's frame and the bar, drawn by the shell's own
-- screen refresh with the blending bundle.
VkgShellProgressRenderStateSet(2)
VkgShellProgressBgMapSet(3)
VkgShellProgressBarBgMapSet(4)
VkgShellProgressBarMapSet(5)
local x, y, w, h = VkgShellProgressBarRectGet()
VkgShellProgressBarRectSet(x, y, 0, h)  -- the bar starts empty; tick.lua grows it
VkgShellProgressEnable()

-- Fade in from black over one second; when the fade-out ends, event 0012 fires.
VkgShellScreenFadeRenderStateSet(2)
VkgShellScreenFadeColorSet(0, 0, 0, 255)
VkgShellScreenFadeDurSet(1.0)
VkgShellScreenFadeOutDoneEventSet(18)
VkgShellScreenFadeIn()
