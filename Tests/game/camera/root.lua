-- The root member: the console's text, and the right camera's fade-out started.
t0001 = { 1, "root" }

VkgConsoleShow(48)
VkgConsoleTextSet(48, 1, 1, "two screen cameras")
VkgCameraFadeOut(33)
frame = 0
