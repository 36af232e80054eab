-- The root member: the camera's near plane for this small scene, and a fill into the 16-bit map.
t0001 = { 1, "root" }

VkgCameraClipNearSet(32, 10)
VkgMapRectColFill(49, 0, 0, 8, 8, 255, 255, 255, 255, 0)
