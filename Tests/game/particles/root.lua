-- The root member: the camera's near plane for this small scene. The ball trail's globals come
-- only after this member has loaded, so the tick binds the trail at its first run.
t0001 = { 1, "root" }

VkgCameraClipNearSet(17, 10)
