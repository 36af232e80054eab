-- Recorder 0 takes pad 1's "a" button and the main stick's right half, with 8 bits of script data
-- a frame; recording starts at once.
t0001 = { 1, "root" }

pad = VkgInputDevIdGet("pad", 0)
ctrlA = VkgInputDevCtrlIdGet(pad, "a")
ctrlStick = VkgInputDevCtrlIdGet(pad, "stick_l_r")
VkgReplayInputDevAdd(0, pad)
VkgReplayInputDevCtrlAdd(0, pad, ctrlA)
VkgReplayInputDevCtrlAdd(0, pad, ctrlStick)
VkgReplayRecorderInit(0, 200, 8)
VkgReplayRecorderRecordStart(0)
recordOut = VkgFileIoOpen("record.txt", "w")
playOut = VkgFileIoOpen("playback.txt", "w")
frame = 0
