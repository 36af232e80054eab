-- The root member: the host file the event script writes to, the camera's near plane brought in
-- to the arm's scale, and the first motion started.
t0001 = { 1, "root" }

VkgCameraClipNearSet(32, 1)

out = VkgFileIoOpen("events.txt", "w")
frame = 0
VkgActorMotionStart(80, 64)
