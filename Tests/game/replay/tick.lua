-- At every running frame: input, the replay refresh, then one line of what the game sees: the
-- game-time step, the two controls, a number from random suite 1 and the frame's script data.
t0011 = { 17, "tick" }

-- Game seconds since the last line, kept on this member's own timestamp.
local function step()
  local d = VkgClockGameTsDiffObjGet(17)
  VkgClockGameTsObjSet(17)
  return d
end

local function line(out, n, a, stick, data)
  VkgFileIoPuts(n .. " " .. step() .. " " .. a .. " " .. stick .. " " .. VkgNumRandSuiteUInt32Get(1) .. " " ..
                data .. "\n", out)
end

function f0011(event)
  VkgInputRefresh()
  VkgReplayModuleRefresh()
  frame = frame + 1
  if frame <= 60 then
    local a = VkgInputDevCtrlValCurGet(pad, ctrlA)
    local data = frame - 30
    VkgReplayDataBitIntRecord(0, data, 8)
    if frame > 10 then line(recordOut, frame - 10, a, VkgInputDevCtrlValCurGet(pad, ctrlStick), data) end
    if frame == 10 then
      VkgReplayMarkerInsert(0, 1, 5)
      step()
    end
    if frame == 60 then
      VkgReplayRecorderRecordStop(0)
      VkgReplayMarkerSeek(0, 5)
      VkgReplayRecorderPlaybackStart(0, 1)
    end
  elseif frame <= 110 then
    local data = VkgReplayDataBitIntRetrieve(0, 8)
    line(playOut, frame - 60, VkgReplayInputDevCtrlValCurGet(pad, ctrlA),
         VkgReplayInputDevCtrlValCurGet(pad, ctrlStick), data)
  else
    VkgReplayRecorderPlaybackStop()
    VkgFileIoClose(recordOut)
    VkgFileIoClose(playOut)
    VkgShellShutdown()
  end
end
