-- At every running frame: the map-target camera draws into its map, then each screen camera
-- clears its rectangle and draws; the left one shows the map and its console, the right one
-- fades out.
t0011 = { 17, "tick" }

local function scene(camera, r, g, b)
  VkgCameraClear(camera, true, true)
  VkgCameraRenderBegin(camera)
  VkgPrimAabbRender(0, 0, 400, 60, 60, 60, r, g, b, 255)
  VkgPrimLineSeg3dRender(-200, 150, 500, 400, -300, 0, 255, 255, 255, 255)
end

function f0011(event)
  frame = frame + 1
  scene(34, 255, 255, 255)
  VkgCameraRenderEnd(34)
  scene(32, 230, 60, 60)
  VkgMapRectFit(64, 24, 300, 128, 128)
  VkgMapRender(64)
  VkgCameraRenderEnd(32)
  scene(33, 230, 60, 60)
  VkgCameraRenderEnd(33)
end
