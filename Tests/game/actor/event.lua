-- A motion event: the actor, the motion and the frame it fired in, one line each.
t0060 = { 1, "event" }

function f0060(actor, motion)
  VkgFileIoPuts(actor .. " " .. motion .. " " .. frame .. "\n", out)
  VkgFileIoFlush(out)
end
