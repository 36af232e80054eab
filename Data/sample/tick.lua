-- The frame event's pre script: called with the event's identifier once per running frame.
t0011 = { 17, "tick" }
frames = 0

function f0011(event)
  frames = frames + 1
  if frames >= 120 then
    VkgShellShutdown()
  end
end
