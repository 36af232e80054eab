-- At every running frame: the input refresh, then one line of values. The run ends by the reset
-- combination, so each line is flushed as it is written.
t0011 = { 17, "tick" }

function f0011(event)
  VkgInputRefresh()
  frame = frame + 1
  local connected = 0
  if VkgInputDevConnectChk(pad) then connected = 1 end
  VkgFileIoPuts(frame .. " " .. VkgInputActionValCurGet(go) .. " " .. VkgInputActionValChgGet(go) .. " " ..
                VkgInputActionValChgGet(menu) .. " " .. connected .. "\n", out)
  VkgFileIoFlush(out)
end
