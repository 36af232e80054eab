-- The frame event's pre script, called with the event's identifier at every running frame: it
-- grows the progress bar to its full width, then starts the fade-out.
t0011 = { 17, "tick" }
full = 316
fading = false

function f0011(event)
  local x, y, w, h = VkgShellProgressBarRectGet()
  if w < full then
    VkgShellProgressBarRectSet(x, y, w + 4, h)
  elseif not fading then
    fading = true
    VkgShellScreenFadeOut()
  end
end
