-- The fade-out-done event's pre script: the sample is over.
t0013 = { 19, "done" }

function f0013(event)
  VkgShellShutdown()
end
