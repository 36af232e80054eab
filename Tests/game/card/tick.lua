-- At every running frame, one step of the card test: access the card, read the save; without
-- one, access again and write it. The outcome goes to "result.txt" and the game ends.
t0011 = { 17, "tick" }

phase = "access"
mode = "read"
frames = 0

function report(text)
  local f = VkgFileIoOpen("result.txt", "w")
  VkgFileIoPuts(text .. "\n", f)
  VkgFileIoClose(f)
  VkgShellShutdown()
  phase = "done"
end

function save()
  VkgCardSysWritePrepare()
  VkgCardBufferWriteInt8(-5)
  VkgCardBufferWriteUInt16(65000)
  VkgCardBufferWriteInt32(-12345)
  VkgCardBufferWriteReal(2.5)
  VkgCardBufferWriteV3d(1, 2, 3)
  VkgCardBufferWriteStr("season 2026")
  VkgCardBufferWriteStrFixLength("abc", 6)
  VkgCardBufferWriteUInt32(4000000000)
  VkgCardSysWriteBegin(card, "progress", 0)
end

function load()
  local a = VkgCardBufferReadInt8()
  local b = VkgCardBufferReadUInt16()
  local c = VkgCardBufferReadInt32()
  local d = VkgCardBufferReadReal()
  local x, y, z = VkgCardBufferReadV3d()
  local s = VkgCardBufferReadStr()
  local fixed = VkgCardBufferReadStrFixLength(6)
  local e = VkgCardBufferReadUInt32()
  return a .. " " .. b .. " " .. c .. " " .. d .. " " .. x .. " " .. y .. " " .. z .. " " .. s .. " " ..
         fixed .. " " .. e
end

function f0011(event)
  frames = frames + 1
  if phase == "done" then return end
  if frames > 600 then return report("timeout in " .. phase .. ", result " .. VkgCardResultGet()) end
  if phase == "access" then
    VkgCardSysSlotAccessBegin(0)
    phase = "accessing"
    return
  end
  VkgCardSysRefresh()
  if phase == "accessing" and VkgCardSysSlotAccessedChk() then
    if mode == "read" then
      VkgCardSysReadBegin(card, "progress")
      phase = "reading"
    else
      save()
      phase = "writing"
    end
  elseif phase == "reading" and VkgCardSysReadEndChk() then
    if VkgCardResultGet() == 0 then return report("read " .. load()) end
    mode = "write"
    phase = "access"
  elseif phase == "writing" and VkgCardSysWriteEndChk() then
    report("saved, result " .. VkgCardResultGet())
  end
end
